#pragma once
// The generated document the benchmarks share.
#include <cstddef>
#include <string>

// A listing response of about the given size: records with nested objects,
// arrays met at different places, texts (some Chinese), numbers, booleans and
// nulls, and an object keyed by record numbers.
inline std::string GeneratedDocument(std::size_t bytes) {
  std::string text =
      R"({"meta":{"version":3,"source":"generated","tags":["a","b"],"page":{"size":50,"next":null}},"records":[)";
  std::string index = R"(],"index":{)";
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 100000;
  };
  for (int i = 0; text.size() + index.size() < bytes; ++i) {
    if (i > 0) text += ',';
    const std::string n = std::to_string(i);
    const std::string r = std::to_string(next());
    text += R"({"id":)" + n + R"(,"name":"名称)" + n + R"(","active":)" +
            (i % 3 ? "true" : "false") + R"(,"score":)" + r + ".25" + R"(,"note":null,)" +
            R"("tags":["x)" + r + R"(","y","z"],"owner":{"id":)" + r + R"(,"email":"user)" + r +
            R"(@example.com","roles":["admin","user"],)" + R"("address":{"city":"城市)" + r +
            R"(","zip":")" + r + R"(","geo":{"lat":)" + std::to_string(next() % 90) + ".5" +
            R"(,"lng":)" + std::to_string(next() % 180) + ".25" +
            R"(}}},"history":[{"at":"2020-07-20T20:00:00Z",)" +
            R"("event":"created","by":{"id":1,"name":"系统"}},{"at":"2021-01-02T03:04:05Z",)" +
            R"("event":"updated","by":{"id":)" + r + R"(,"name":"user"}}],"matrix":[[1,2],[3,4]]})";
    if (i % 10 == 0) {
      if (index.size() > 11) index += ',';
      index += '"' + std::to_string(1000 + i) + R"(":{"record":)" + n + R"(,"refs":[)" + n + "]}";
    }
  }
  text += index + "}}";
  return text;
}

