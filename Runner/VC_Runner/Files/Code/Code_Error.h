// The runtime's error call and its exception.
#pragma once

#include <exception>
#include <string>

// Thrown for script errors. Carries the finished message text.
class QBTXLException : public std::exception {
public:
    explicit QBTXLException(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& Message() const { return m_message; }

private:
    std::string m_message;
};

// Formats the message and raises it as a QBTXLException. Callers still return their neutral
// result after it: the error call returns when errors are trapped.
void Error_Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reports a finished message text.
void Error_ReportText(const char* text);
