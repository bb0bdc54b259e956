/*
 * Keeps one vertex array with its vertex and index buffers: the constructor records the layout
 * once, upload() refills the buffers and draw() issues the triangles. Both later calls depend on
 * the vertex array remembering the attribute pointers and the index buffer, so neither sets them
 * again.
 */
#include "backends/sdl/render/GlMesh.h"

#include <cstddef>

#include "backends/sdl/GlHeaders.h"

namespace arbook {

GlMesh::GlMesh(bool dynamic) : dynamic_(dynamic) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // This binding is stored in the vertex array bound above, which must therefore be bound first
    // and still be bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, texCoord)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, tangent)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, joints)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, weights)));
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlMesh::upload(const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices) {
    const GLenum usage = dynamic_ ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), usage);
    // No index buffer is bound here: binding vao_ brought ebo_ back with it.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), usage);
    glBindVertexArray(0);
    indexCount_ = static_cast<int>(indices.size());
}

void GlMesh::draw() const {
    // Before the first upload, or after an empty one, there is nothing to draw.
    if (indexCount_ == 0) return;
    // The vertex array stays bound after the draw.
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace arbook
