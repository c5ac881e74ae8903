// One copy of a game starting on a data directory, for the store's race test: it waits until its
// standard input closes (so that two copies start at the same moment), opens the store and sets
// PREFIX0 ... PREFIX<N-1> to 1 ... N. Exits 0 when every value is in the file.
//   prefs_race_helper FILE PREFIX N
#include <unistd.h>

#include <string>

#include "engine/prefs/prefs.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  char c;
  while (read(0, &c, 1) > 0) {
  }
  engine::PrefStore store(argv[1]);
  const int n = std::stoi(argv[3]);
  for (int k = 0; k < n; ++k) store.SetInt(argv[2] + std::to_string(k), k + 1);
  return store.unsaved() == 0 ? 0 : 1;
}
