#pragma once
// A linked GLSL program of one vertex and one fragment shader. Needs a current GL context for its
// whole life.

#include <string>

namespace arbook {

class GlProgram {
public:
    // Compiles and links; on failure valid() is false and error() holds the compiler's log.
    GlProgram(const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return id_ != 0; }
    const std::string& error() const { return error_; }
    unsigned id() const { return id_; }
    // The location of a uniform (-1 when the program has none of that name).
    int uniform(const char* name) const;

private:
    unsigned id_ = 0;
    std::string error_;
};

}  // namespace arbook
