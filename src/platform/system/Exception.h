// The base of every exception the program raises, and the failures of the
// platform's file and conversion services that the program reacts to.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// An operation the user or the program broke off on purpose: handlers pass
// it on silently.
class EAbort : public Exception { using Exception::Exception; };
// A text that should hold a number or a date does not.
class EConvertError : public Exception { using Exception::Exception; };
// A file cannot be created.
class EFCreateError : public Exception { using Exception::Exception; };
// A file cannot be opened.
class EFOpenError : public Exception { using Exception::Exception; };
// Reading or writing an open file failed.
class EReadError : public Exception { using Exception::Exception; };
class EWriteError : public Exception { using Exception::Exception; };
