// A C++ program that does nothing: the cost of loading the C++ runtime alone.
#include <string>

int main(int argc, char**) {
  std::string s(size_t(argc), 'x');
  return s.size() > 1000 ? 1 : 0;
}
