#include "backends/sdl/GlUiPainter.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/GlProgram.h"
#include "platform/App.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTree.h"

namespace arbook {

namespace {

const char* kVertexShader = R"(#version 330 core
in vec3 aPosition;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPosition, 1.0); }
)";

const char* kFragmentShader = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace

std::unique_ptr<GlUiPainter> GlUiPainter::create(std::string& error) {
    std::unique_ptr<GlUiPainter> p(new GlUiPainter());
    p->program_ = std::make_unique<GlProgram>(kVertexShader, kFragmentShader);
    if (!p->program_->valid()) {
        error = "UI shaders do not build: " + p->program_->error();
        return nullptr;
    }
    p->mvpLocation_ = p->program_->uniform("uMvp");
    p->colorLocation_ = p->program_->uniform("uColor");
    glGenVertexArrays(1, &p->quadVao_);
    glGenBuffers(1, &p->quadVbo_);
    glBindVertexArray(p->quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, p->quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, 6 * 3 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return p;
}

GlUiPainter::~GlUiPainter() {
    glDeleteBuffers(1, &quadVbo_);
    glDeleteVertexArrays(1, &quadVao_);
}

void GlUiPainter::paint(App& app, int width, int height) {
    const Mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUseProgram(program_->id());
    for (const UiDrawItem& item : UiTree::drawList(app)) {
        const auto* image = item.node->getComponent<Image>();
        if (!image || !image->enabled()) continue;
        const auto c = item.frame.corners();  // bottom-left, bottom-right, top-right, top-left
        const Vec2 corners[4] = {c[0], c[1], c[2], c[3]};
        Color color = image->color;
        color.a *= item.alpha;
        drawQuad(pixels, corners, color);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlUiPainter::drawQuad(const Mat4& pixels, const Vec2 c[4], const Color& color) {
    const float quad[] = {c[0].x, c[0].y, 0, c[1].x, c[1].y, 0, c[2].x, c[2].y, 0,
                          c[0].x, c[0].y, 0, c[2].x, c[2].y, 0, c[3].x, c[3].y, 0};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(quad), quad);
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, glm::value_ptr(pixels));
    glUniform4f(colorLocation_, color.r, color.g, color.b, color.a);
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

}  // namespace arbook
