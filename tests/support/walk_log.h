#pragma once
// Writes down every value a walk of the document gives, one line each, so
// that two walks of one text can be compared whole.
#include <cstdint>
#include <cstdio>
#include <string>

#include "document/json_walk.h"

class WalkLog : public jelvaro::json_walk::Sink {
 public:
  using Kind = jelvaro::json_walk::Kind;
  using Name = jelvaro::json_walk::Name;

  void Leaf(Kind kind, const Name& name, std::uint32_t at, std::uint32_t size,
            bool escaped) override {
    Write("leaf", kind, name, at, size, escaped);
  }
  std::uint32_t Open(Kind kind, const Name& name, std::uint32_t at) override {
    Write("open", kind, name, at, 0, false);
    return opened_++;
  }
  void Close(std::uint32_t opened, std::uint32_t children) override {
    text_ += "close " + std::to_string(opened) + ' ' + std::to_string(children) + '\n';
  }

  const std::string& Text() const { return text_; }

 private:
  void Write(const char* what, Kind kind, const Name& name, std::uint32_t at, std::uint32_t size,
             bool escaped) {
    char line[128];
    std::snprintf(line, sizeof line, "%s %d name %u %u %d at %u %u %d\n", what,
                  static_cast<int>(kind), name.at, name.size, name.escaped ? 1 : 0, at, size,
                  escaped ? 1 : 0);
    text_ += line;
  }

  std::string text_;
  std::uint32_t opened_ = 0;
};
