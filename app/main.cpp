#include <iostream>

int main() {
    std::cout << "arbook\n";
    return 0;
}
