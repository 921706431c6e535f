// Speed of Format and Compress (and of Format's length count) in memory, in
// MB/s of input, beside a plain memcpy of the same buffer in the same run.
//
// Inputs: the three documents of the shared corpus and a generated
// pretty-printed document of about 100 MB (nested objects and arrays, strings
// with escapes and non-ASCII text, numbers).
//
// Each call returns a new std::string. glibc hands large blocks back to the
// kernel on free and maps fresh pages for the next one, and on a virtual
// machine first-touch page faults can cost more than the pass itself. So the
// allocator is told to keep freed memory (see main), and the figures are
// those of the passes; the "NewString" line shows what copying into a fresh
// string costs under the same allocator settings.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "format/formatted_length.h"
#include "format/json_text.h"
#include "tests/support/read_file.h"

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

void BmFormat(benchmark::State& state, const std::string* text) {
  for (auto _ : state) {
    std::string out = FormatJsonText(*text);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

void BmCompress(benchmark::State& state, const std::string* text) {
  for (auto _ : state) {
    std::string out = CompressJsonText(*text);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// The length Format would give, counted first by the Format command on a
// large text.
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

// A copy into a new std::string per call, as the passes make one per call.
void BmNewString(benchmark::State& state, const std::string* text) {
  for (auto _ : state) {
    std::string out(*text);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

}  // namespace

int main(int argc, char** argv) {
  // Keep freed blocks in the heap instead of unmapping them (see the top).
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);

  static std::vector<Input> inputs;
  const std::string corpus = std::string(JELVARO_SHARED_DIR) + "/corpus/";
  for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    std::string text = ReadFile(corpus + name);
    // An empty text would time nothing: without the corpus only the
    // generated document is measured.
    if (text.empty()) {
      std::fprintf(stderr, "%s%s is missing or empty: left out\n", corpus.c_str(), name);
      continue;
    }
    inputs.push_back({name, std::move(text)});
  }
  inputs.push_back({"generated_100MB", DocumentMaker(100u << 20).Make()});

  for (const Input& in : inputs) {
    const std::string* text = &in.text;
    benchmark::RegisterBenchmark(("Memcpy/" + in.name).c_str(), BmMemcpy, text);
    benchmark::RegisterBenchmark(("NewString/" + in.name).c_str(), BmNewString, text);
    benchmark::RegisterBenchmark(("Compress/" + in.name).c_str(), BmCompress, text);
    benchmark::RegisterBenchmark(("Format/" + in.name).c_str(), BmFormat, text);
    benchmark::RegisterBenchmark(("FormattedLength/" + in.name).c_str(), BmFormattedLength, text);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
