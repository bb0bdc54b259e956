#pragma once
// application/x-www-form-urlencoded bodies, byte for byte as a browser's form serialiser writes
// them (the WHATWG URL standard's urlencoded serializer): each name and value as UTF-8 bytes, the
// bytes A-Z a-z 0-9 * - . _ as they are, the space as "+", every other byte as %XX with uppercase hex;
// "name=value" pairs joined with "&" in the caller's order.

#include <string>
#include <string_view>

#include "platform/net/HttpRequest.h"

namespace arbook {

// One name or value, encoded. The text is taken as UTF-8; its bytes are encoded one by one, so text
// that is not valid UTF-8 still round-trips through a decoder unchanged.
std::string formEncode(std::string_view text);

// A whole form body: "a=1&b=2". An empty form gives the empty text.
std::string formEncode(const FormFields& fields);

// The inverse, for the receiving side (the development service, the scenario runner's service):
// "+" is a space, %XX a byte; a malformed escape is kept as it is.
std::string formDecode(std::string_view text);
// The fields of a body in their order; a part without "=" is a name with an empty value.
FormFields formDecodeFields(std::string_view body);

}  // namespace arbook
