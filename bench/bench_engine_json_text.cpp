// Speed of the engine's JSON text pieces, beside memcpy of the same bytes in
// the same run:
//  - AppendStringifiedJsonString on 16 MB string bodies without any escape,
//    with sparse escapes and with more escapes than words, in MB/s of the body;
//  - DecodeJsonString on the same bodies, in MB/s of the body, with Qt's own
//    QString::fromUtf8 of the plain body beside it;
//  - EscapeLoneSurrogates on an 8 M unit engine text with no lone surrogate
//    (what every JSON form of a document pays), in MB/s of its UTF-16 bytes;
//  - AppendEngineNumber on a million doubles of three kinds, in numbers/s, with
//    std::to_chars (shortest digits, no engine form) and a memcpy of the
//    written text beside it.
// Output strings are allocated once and cleared per pass where the function
// appends; DecodeJsonString returns a new text per call, so the allocator is
// told to keep freed memory (see main): on a virtual machine the page faults of
// freshly mapped blocks cost more than the pass itself.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QString>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "document/engine_json_text.h"

namespace {

constexpr std::size_t kBodyBytes = 16u << 20;

// Text as it is found in JSON string bodies: ASCII words with some UTF-8.
std::string PlainBody(std::size_t size) {
  static const char* const kWords[] = {"alpha ", "beta ", "caf\xC3\xA9 ", "\xE5\x90\x8D\xE5\x89\x8D ",
                                       "gamma, ", "delta. ", "\xF0\x9F\x98\x80 "};
  std::mt19937 random(1);
  std::string body;
  while (body.size() < size) body += kWords[random() % std::size(kWords)];
  return body;
}

// The same kind of text with escapes of every form: "dense" has more escapes
// than words, "sparse" one about every 40 bytes (a newline or a quote in prose).
std::string EscapedBody(std::size_t size, bool dense) {
  static const char* const kEscapes[] = {"\\n",     "\\\"",     "\\\\",        "\\/",
                                         "\\t",     "\\u00e9", "\\u0001", "\\ud83d\\ude00",
                                         "\\ud800", "\\u2028"};
  static const char* const kWords[] = {"alpha ", "beta ", "caf\xC3\xA9 ", "gamma ", "delta. "};
  std::mt19937 random(2);
  std::string body;
  while (body.size() < size) {
    const bool escape = dense ? random() % 3 != 0 : random() % 7 == 0;
    body += escape ? kEscapes[random() % std::size(kEscapes)] : kWords[random() % std::size(kWords)];
  }
  return body;
}

void BmMemcpy(benchmark::State& state, const void* source, std::size_t bytes) {
  std::string destination(bytes, '\0');
  for (auto _ : state) {
    std::memcpy(destination.data(), source, bytes);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BmStringify(benchmark::State& state, const std::string* body) {
  std::string out;
  out.reserve(body->size() * 2);
  for (auto _ : state) {
    out.clear();
    AppendStringifiedJsonString(out, *body);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body->size()));
}

void BmDecode(benchmark::State& state, const std::string* body) {
  for (auto _ : state) {
    QString decoded = DecodeJsonString(*body);
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body->size()));
}

// Qt's own UTF-8 decoding of the same bytes, escapes left as they are.
void BmFromUtf8(benchmark::State& state, const std::string* body) {
  for (auto _ : state) {
    QString decoded = QString::fromUtf8(body->data(), static_cast<qsizetype>(body->size()));
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body->size()));
}

void BmEscapeLoneSurrogates(benchmark::State& state, const QString* text) {
  for (auto _ : state) {
    QString escaped = EscapeLoneSurrogates(*text);
    benchmark::DoNotOptimize(escaped.constData());
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * text->size() * sizeof(QChar)));
}

// ---- Numbers ---------------------------------------------------------------

constexpr int kNumberCount = 1'000'000;

std::vector<double> Numbers(int kind) {
  std::mt19937_64 random(3);
  std::vector<double> numbers;
  while (numbers.size() < kNumberCount) {
    double value = 0;
    if (kind == 0) {  // any finite bit pattern: 16-17 digits, mostly exponential
      value = std::bit_cast<double>(random());
      if (!std::isfinite(value)) continue;
    } else if (kind == 1) {  // as data holds them: a few digits, fixed form
      value = static_cast<double>(random() % 10'000'000) / 1000.0 - 5000.0;
    } else {  // integers
      value = static_cast<double>(static_cast<std::int64_t>(random() % 2'000'000) - 1'000'000);
    }
    numbers.push_back(value);
  }
  return numbers;
}

void BmEngineNumber(benchmark::State& state, const std::vector<double>* numbers) {
  std::string out;
  out.reserve(numbers->size() * 26);
  for (auto _ : state) {
    out.clear();
    for (const double value : *numbers) AppendEngineNumber(out, value);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers->size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

// Shortest digits alone, without the engine's choice of form.
void BmToChars(benchmark::State& state, const std::vector<double>* numbers) {
  std::string out(numbers->size() * 26, '\0');
  for (auto _ : state) {
    char* at = out.data();
    for (const double value : *numbers) at = std::to_chars(at, at + 26, value).ptr;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers->size()));
}

void RegisterStrings() {
  static const std::string plain = PlainBody(kBodyBytes);
  static const std::string sparse = EscapedBody(kBodyBytes, false);
  static const std::string dense = EscapedBody(kBodyBytes, true);
  static const QString engineText = QString::fromStdString(plain);
  benchmark::RegisterBenchmark("Memcpy/body_16MB", BmMemcpy, plain.data(), plain.size());
  benchmark::RegisterBenchmark("Stringify/plain_16MB", BmStringify, &plain);
  benchmark::RegisterBenchmark("Stringify/sparse_escapes_16MB", BmStringify, &sparse);
  benchmark::RegisterBenchmark("Stringify/dense_escapes_16MB", BmStringify, &dense);
  benchmark::RegisterBenchmark("FromUtf8/plain_16MB", BmFromUtf8, &plain);
  benchmark::RegisterBenchmark("Decode/plain_16MB", BmDecode, &plain);
  benchmark::RegisterBenchmark("Decode/sparse_escapes_16MB", BmDecode, &sparse);
  benchmark::RegisterBenchmark("Decode/dense_escapes_16MB", BmDecode, &dense);
  benchmark::RegisterBenchmark("Memcpy/utf16_text", BmMemcpy, engineText.constData(),
                               engineText.size() * sizeof(QChar));
  benchmark::RegisterBenchmark("EscapeLoneSurrogates/none_utf16_text", BmEscapeLoneSurrogates,
                               &engineText);
}

void RegisterNumbers() {
  static const std::vector<double> kinds[] = {Numbers(0), Numbers(1), Numbers(2)};
  static const char* const kNames[] = {"any_bits", "three_decimals", "integers"};
  static std::string written[3];
  for (int kind = 0; kind < 3; ++kind) {
    for (const double value : kinds[kind]) AppendEngineNumber(written[kind], value);
    const std::string name = kNames[kind];
    benchmark::RegisterBenchmark(("Memcpy/numbers_text_" + name).c_str(), BmMemcpy,
                                 written[kind].data(), written[kind].size());
    benchmark::RegisterBenchmark(("ToChars/" + name).c_str(), BmToChars, &kinds[kind]);
    benchmark::RegisterBenchmark(("EngineNumber/" + name).c_str(), BmEngineNumber, &kinds[kind]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  RegisterStrings();
  RegisterNumbers();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
