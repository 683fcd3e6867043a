// Replays kept fuzz inputs through the targets' own code in the normal and
// sanitizer builds: "tobrina_fuzz_replay TARGET FILE...".

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstring>

#define TOBRINA_FUZZ_TARGET(name) extern "C" int FuzzOne_##name(const uint8_t*, size_t);
#include "targets.inc"
#undef TOBRINA_FUZZ_TARGET

namespace {
struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};
const Target kTargets[] = {
#define TOBRINA_FUZZ_TARGET(name) {#name, FuzzOne_##name},
#include "targets.inc"
#undef TOBRINA_FUZZ_TARGET
};
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TARGET FILE...\n", argv[0]);
    return 2;
  }
  const Target* target = nullptr;
  for (const Target& t : kTargets)
    if (std::strcmp(t.name, argv[1]) == 0) target = &t;
  if (!target) {
    std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    QFile file(QString::fromLocal8Bit(argv[i]));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    const QByteArray bytes = file.readAll();
    std::printf("%s %s\n", argv[1], argv[i]);
    std::fflush(stdout);
    target->run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  }
  return 0;
}
