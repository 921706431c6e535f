// Speed of Format and Compress (and of Format's length count) in memory, in
// GB/s of input, beside a plain memcpy and simdjson::minify of the same
// buffer in the same run; a table of the ratios closes the run.
//
// Inputs: the three documents of the shared corpus and two generated ones of
// about 100 MB, the same records compact (generated_document.h) and
// pretty-printed (nested objects and arrays, strings with escapes and
// non-ASCII text, numbers).
//
// The passes write into a buffer kept from the previous call, as memcpy and
// minify write into a buffer kept between calls: the figures are those of a
// warm heap. The "New" lines take the functions that return a new string per
// call, as the command line does; their output lands in fresh memory, whose
// first touch can cost more than the pass itself on a virtual machine.
//
// `bench_text --command [MB]` instead times the long parts of the Format and
// Compress commands (app/text_commands) on a generated document of that size
// (100 MB unless given), compact and pretty-printed, as the window runs them:
// fresh memory, each step once, with the steps inside them timed apart and
// the whole scaled to 1 GB. The result stays UTF-8 bytes; the UTF-16 the
// commands once made of it is timed beside, for comparison.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <QString>

#include "app/huge_pages.h"
#include "app/text_commands.h"
#include "bench/generated_document.h"
#include "bench/stopwatch.h"
#include "format/formatted_length.h"
#include "format/json_text.h"
#include "tests/support/read_file.h"
#include "text/shared_text.h"

namespace {

// A deterministic pretty-printed document of at least `size` bytes.
class DocumentMaker {
 public:
  explicit DocumentMaker(size_t size) : target_(size) {}

  std::string Make() {
    out_.reserve(target_ + (1 << 20));
    out_ += "{\n  \"generated\": true,\n  \"records\": [";
    int index = 0;
    while (out_.size() < target_) {
      if (index > 0) out_ += ',';
      Newline(2);
      Record(index++, 2);
    }
    Newline(1);
    out_ += "]\n}\n";
    return std::move(out_);
  }

 private:
  void Newline(int depth) {
    out_ += '\n';
    out_.append(static_cast<size_t>(depth) * 2, ' ');
  }

  void Key(const char* name, int depth, bool first = false) {
    if (!first) out_ += ',';
    Newline(depth);
    out_ += '"';
    out_ += name;
    out_ += "\": ";
  }

  void Text() {
    static const char* const kWords[] = {
        "alpha",
        "beta",
        "gamma",
        "delta",
        "caf\xC3\xA9",
        "na\xC3\xAFve",
        "\xE5\x90\x8D\xE5\x89\x8D",
        "\xE6\x95\xB0\xE6\x8D\xAE",
        "say \\\"hi\\\"",
        "back\\\\slash",
        "line\\nbreak",
        "\\u00e9t\\u00e9",
        "tab\\there",
        "https:\\/\\/example.com\\/path",
        "{not: [structure]}",
    };
    out_ += '"';
    int words = 1 + static_cast<int>(rng_() % 8);
    for (int i = 0; i < words; ++i) {
      if (i > 0) out_ += ' ';
      out_ += kWords[rng_() % std::size(kWords)];
    }
    out_ += '"';
  }

  void Number() {
    uint32_t r = rng_();
    if (r % 3 == 0) {
      out_ += std::to_string(static_cast<int>(r % 2000000) - 1000000);
    } else {
      out_ += std::to_string(static_cast<double>(r % 10000000) / 1000.0 - 5000.0);
    }
  }

  void Record(int index, int depth) {
    out_ += '{';
    Key("id", depth + 1, true);
    out_ += std::to_string(index);
    Key("name", depth + 1);
    Text();
    Key("active", depth + 1);
    out_ += (rng_() % 2) ? "true" : "false";
    Key("score", depth + 1);
    Number();
    Key("note", depth + 1);
    if (rng_() % 4 == 0) {
      out_ += "null";
    } else {
      Text();
    }
    Key("point", depth + 1);
    out_ += '[';
    for (int i = 0; i < 3; ++i) {
      if (i > 0) out_ += ", ";
      Number();
    }
    out_ += ']';
    Key("tags", depth + 1);
    out_ += '[';
    int tags = static_cast<int>(rng_() % 4);
    for (int i = 0; i < tags; ++i) {
      if (i > 0) out_ += ',';
      Newline(depth + 2);
      Text();
    }
    if (tags > 0) Newline(depth + 1);
    out_ += ']';
    Key("owner", depth + 1);
    out_ += '{';
    Key("login", depth + 2, true);
    Text();
    Key("level", depth + 2);
    Number();
    Key("history", depth + 2);
    out_ += '[';
    int entries = static_cast<int>(rng_() % 3);
    for (int i = 0; i < entries; ++i) {
      if (i > 0) out_ += ',';
      Newline(depth + 3);
      out_ += "{\"at\": ";
      Number();
      out_ += ", \"what\": ";
      Text();
      out_ += '}';
    }
    if (entries > 0) Newline(depth + 2);
    out_ += ']';
    Newline(depth + 1);
    out_ += '}';
    Newline(depth);
    out_ += '}';
  }

  size_t target_;
  std::string out_;
  std::mt19937 rng_{20261215};
};

struct Input {
  std::string name;
  std::string text;
};

using Pass = void (*)(std::string_view, JsonTextBuffer&);

// A pass into a buffer kept between calls.
void BmInto(benchmark::State& state, const std::string* text, Pass pass) {
  JsonTextBuffer out;
  pass(*text, out);  // the buffer's memory is touched before the timing, as memcpy's is
  for (auto _ : state) {
    pass(*text, out);
    benchmark::DoNotOptimize(out.View().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// Format into a buffer without the two pieces, whatever the text's size.
void FormatInOnePass(std::string_view text, JsonTextBuffer& out) {
  FormatJsonText(text, out, ~std::size_t{0});
}

// A function returning a new string per call, as the command line uses it.
void BmNew(benchmark::State& state, const std::string* text,
           std::string (*pass)(std::string_view)) {
  for (auto _ : state) {
    std::string out = pass(*text);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// The length Format would give, counted first by the Format command on a
// text large enough that it might not fit.
void BmFormattedLength(benchmark::State& state, const std::string* text) {
  for (auto _ : state) benchmark::DoNotOptimize(FormattedLength(*text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// memcpy into a buffer allocated once: the machine's copy speed.
void BmMemcpy(benchmark::State& state, const std::string* text) {
  std::string dest(text->size(), '\0');
  for (auto _ : state) {
    std::memcpy(dest.data(), text->data(), text->size());
    benchmark::DoNotOptimize(dest.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// simdjson's minify (the widest kernel the processor has) into a buffer
// allocated once: the floor Compress is held to.
void BmMinify(benchmark::State& state, const std::string* text) {
  std::string dest(text->size() + simdjson::SIMDJSON_PADDING, '\0');
  for (auto _ : state) {
    size_t length = 0;
    if (simdjson::minify(text->data(), text->size(), dest.data(), length) != simdjson::SUCCESS) {
      state.SkipWithError("minify failed");
      return;
    }
    benchmark::DoNotOptimize(dest.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// Keeps the best rate of each benchmark, for the table of ratios.
class RateCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const auto rate = run.counters.find("bytes_per_second");
      if (rate == run.counters.end()) continue;
      double& best = best_[run.run_name.function_name];
      best = std::max(best, static_cast<double>(rate->second));
    }
    ConsoleReporter::ReportRuns(runs);
  }

  double Rate(const std::string& name) const {
    const auto found = best_.find(name);
    return found == best_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> best_;
};

void PrintRatios(const RateCollector& rates, const std::vector<Input>& inputs) {
  const double giga = 1e9;
  std::printf("\n%-26s %8s %8s %8s %8s %8s %10s %10s %10s\n", "GB/s of input", "memcpy",
              "minify", "Compress", "Format", "1 pass", "Comp/min", "Form/min", "Form/mcpy");
  for (const Input& in : inputs) {
    const double memcpy_rate = rates.Rate("Memcpy/" + in.name) / giga;
    const double minify = rates.Rate("Minify/" + in.name) / giga;
    const double compress = rates.Rate("Compress/" + in.name) / giga;
    const double format = rates.Rate("Format/" + in.name) / giga;
    const double one_pass = rates.Rate("FormatOnePass/" + in.name) / giga;
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("%-26s %8.2f %8.2f %8.2f %8.2f %8.2f %10.2f %10.2f %10.2f\n", in.name.c_str(),
                memcpy_rate, minify, compress, format, one_pass, ratio(compress, minify),
                ratio(format, minify), ratio(format, memcpy_rate));
  }
}

// ---------------------------------------------------------------------------
// The commands' long parts, step by step.

// On a shared machine the wall time includes waiting for a core; the
// processor time is what the step itself costs.
void PrintStep(const char* step, const Span& span, double megabytes) {
  const double to_gigabyte = 1024 / megabytes / 1000;
  std::printf("  %-30s %7.0f ms wall %7.0f ms cpu   at 1 GB: %6.2f s wall %6.2f s cpu\n", step,
              span.wall, span.cpu, span.wall * to_gigabyte, span.cpu * to_gigabyte);
}

template <class Step>
Span Time(Step step) {
  Stopwatch watch;
  step();
  return watch.Elapsed();
}

// The steps of FormatSourceText or CompressSourceText one by one, then the
// function whole.
void TimeCommand(const QString& text, double megabytes, bool format) {
  QByteArray bytes;
  PrintStep("UTF-16 to UTF-8 (toUtf8)", Time([&] { bytes = text.toUtf8(); }), megabytes);
  const std::string_view source(bytes.constData(), bytes.size());
  if (format) {
    uint64_t length = 0;
    PrintStep("Format's length count", Time([&] { length = FormattedLength(source); }),
              megabytes);
    std::printf("  (formatted: %.0f MB)\n", static_cast<double>(length) / (1 << 20));
  }
  JsonTextBuffer out;
  PrintStep(format ? "Format into fresh memory" : "Compress into fresh memory", Time([&] {
              if (format) {
                FormatJsonText(source, out);
              } else {
                CompressJsonText(source, out);
              }
            }),
            megabytes);
  PrintStep(format ? "Format again, warm" : "Compress again, warm", Time([&] {
              if (format) {
                FormatJsonText(source, out);
              } else {
                CompressJsonText(source, out);
              }
            }),
            megabytes);
  // The result is held as its UTF-8 bytes, checked and scanned for lines;
  // decoding it whole to UTF-16, as the commands did before, is timed beside.
  QByteArray result_bytes(out.View().data(), static_cast<qsizetype>(out.View().size()));
  SharedText result;
  PrintStep("UTF-8 check and line scan", Time([&] {
              result = SharedText::FromFileBytes(result_bytes);
            }),
            megabytes);
  QString units;
  PrintStep("(not made: UTF-8 to UTF-16)", Time([&] {
              units = QString::fromUtf8(out.View().data(),
                                        static_cast<qsizetype>(out.View().size()));
            }),
            megabytes);
  bytes = QByteArray();
  out = JsonTextBuffer();
  result_bytes = QByteArray();
  result = SharedText();
  units = QString();
  PrintStep(format ? "FormatSourceText whole" : "CompressSourceText whole", Time([&] {
              if (format) {
                result = FormatSourceText(text).text;
              } else {
                result = CompressSourceText(text);
              }
            }),
            megabytes);
}

int TimeCommands(size_t megabytes) {
  const std::string compact = GeneratedDocument(megabytes << 20);
  const std::string pretty = DocumentMaker(megabytes << 20).Make();
  for (const std::string* document : {&compact, &pretty}) {
    const QString text = QString::fromUtf8(document->data(), static_cast<qsizetype>(document->size()));
    const double size = static_cast<double>(document->size()) / (1 << 20);
    std::printf("%s document, %.0f MB:\n", document == &compact ? "compact" : "pretty-printed",
                size);
    std::printf(" Format\n");
    TimeCommand(text, size, true);
    std::printf(" Compress\n");
    TimeCommand(text, size, false);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  if (argc >= 2 && std::string_view(argv[1]) == "--command") {
    return TimeCommands(argc >= 3 ? std::stoul(argv[2]) : 100);
  }
  static std::vector<Input> inputs;
  const std::string corpus = std::string(JELVARO_SHARED_DIR) + "/corpus/";
  for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    std::string text = ReadFile(corpus + name);
    // An empty text would time nothing: without the corpus only the
    // generated documents are measured.
    if (text.empty()) {
      std::fprintf(stderr, "%s%s is missing or empty: left out\n", corpus.c_str(), name);
      continue;
    }
    inputs.push_back({name, std::move(text)});
  }
  inputs.push_back({"generated_compact_100MB", GeneratedDocument(100u << 20)});
  inputs.push_back({"generated_pretty_100MB", DocumentMaker(100u << 20).Make()});

  for (const Input& in : inputs) {
    const std::string* text = &in.text;
    benchmark::RegisterBenchmark(("Memcpy/" + in.name).c_str(), BmMemcpy, text);
    benchmark::RegisterBenchmark(("Minify/" + in.name).c_str(), BmMinify, text);
    benchmark::RegisterBenchmark(("Compress/" + in.name).c_str(), BmInto, text,
                                 static_cast<Pass>(CompressJsonText));
    // A large text formats on both cores: wall time, not the calling
    // thread's processor time, is what it costs; the single pass beside it.
    benchmark::RegisterBenchmark(("Format/" + in.name).c_str(), BmInto, text,
                                 static_cast<Pass>(FormatJsonText))
        ->UseRealTime();
    benchmark::RegisterBenchmark(("FormatOnePass/" + in.name).c_str(), BmInto, text,
                                 FormatInOnePass)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("CompressNew/" + in.name).c_str(), BmNew, text,
                                 static_cast<std::string (*)(std::string_view)>(CompressJsonText));
    benchmark::RegisterBenchmark(("FormatNew/" + in.name).c_str(), BmNew, text,
                                 static_cast<std::string (*)(std::string_view)>(FormatJsonText));
    benchmark::RegisterBenchmark(("FormattedLength/" + in.name).c_str(), BmFormattedLength, text);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RateCollector rates;
  benchmark::RunSpecifiedBenchmarks(&rates);
  PrintRatios(rates, inputs);
  benchmark::Shutdown();
  return 0;
}
