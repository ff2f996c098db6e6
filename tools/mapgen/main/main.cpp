// hexmarch-mapgen: writes a deterministic map (four map data files, manifest, "tiles" table).
#include <iostream>
#include <string>
#include <vector>

#include "tools/mapgen/MapGenCommand.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return hm::MapGenCommand::Run(args, std::cout, std::cerr);
}
