#pragma once
// The ReadContext that field readers need, for values that come from a reply instead of a book:
// errors are collected as "Type.member: what is wrong"; there are no nodes to refer to and no book
// files, so references and asset paths are errors; deferred work runs at once.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FieldTraits.h"

namespace arbook {

// Collects the errors of one reply read.
class ReplyReadContext : public ReadContext {
public:
    // `what` names the record type at the start of every message.
    explicit ReplyReadContext(std::string what) : what_(std::move(what)) {}

    // ReadContext, for reply values (see above).
    void error(const std::string& what) override;
    Node* resolveNode(const std::string& ref) override;
    bool assetExists(const std::string& path) override;
    void later(std::function<void()> work) override { work(); }

    // Every error so far, in the order reported.
    const std::vector<std::string>& errors() const { return errors_; }
    // Every error, joined with "; "; empty when there was none.
    std::string message() const;

private:
    std::string what_;
    std::vector<std::string> errors_;
};

}  // namespace arbook
