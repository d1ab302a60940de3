// What a failed call across the Android bridge throws: the Java exception's text, for example
// "java.lang.ClassNotFoundException: cn.example.Tools".
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class AndroidJavaException : public std::runtime_error {
public:
    explicit AndroidJavaException(const std::string& what) : std::runtime_error(what) {}
};

} // namespace engine
