#pragma once
#include <string>

// One row of the content sheet: the race sentence and the question asked
// after that race, with its four answers and the answer that counts.
class SingleLineData {
 public:
  std::string sentence;
  std::string question;
  std::string answerA;
  std::string answerB;
  std::string answerC;
  std::string answerD;
  // The text the question popup's button sends for the right answer.
  std::string correctAnswer;

  // Text form for logs, one line.
  std::string ToString() const;
};
