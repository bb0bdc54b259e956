#pragma once
// Node paths of scenarios with positions: "Canvas/List/[2]" is the third child of Canvas/List,
// "[0]/Label" the Label under the first root. Names and positions mix freely; positions count from 0.

#include <string>

namespace arbook {

class App;
class Node;

// The node `path` names, or nullptr when a name or position leads nowhere.
Node* nodeByIndexedPath(App& app, const std::string& path);

}  // namespace arbook
