#pragma once
// A diagnostic of the view-counter endpoint: when it starts it posts one count request for the
// marker name "test" and only logs the reply.

#include "platform/Component.h"

namespace arbook {

class HttpRequest;

class test : public Component {
public:
    // Posts the count request for "test".
    void onStart() override;

private:
    void handleReply(const HttpRequest& request);
};

}  // namespace arbook
