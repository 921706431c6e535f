#pragma once
// Generated JSON documents full of what the engine reads in ways of its own:
// names that are the root name, hold dots, quotes, backslashes and brackets,
// clash with the engine's own members, look like array indexes in every form,
// repeat, or lie outside the Basic Multilingual Plane; deep nesting; texts
// with escapes and lone surrogates; numbers at the edges of double precision.
#include <QString>
#include <random>
#include <string>

class QuirkyDocuments {
 public:
  explicit QuirkyDocuments(unsigned seed) : random_(seed) {}

  // One document of roughly the given number of values.
  QString Next(int values);

 private:
  std::string Value(int depth, int& budget);
  std::string Object(int depth, int& budget);
  std::string Array(int depth, int& budget);
  std::string Name();
  std::string Text();
  std::string Number();
  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  std::mt19937 random_;
};
