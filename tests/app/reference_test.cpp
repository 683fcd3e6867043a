#include <QFile>

#include "app/reference.h"
#include "support.h"

namespace tobrina::test {
namespace {

// Authors read the copy in docs/; it must say what the tables say.
TEST(Reference, TheCopyInDocsIsWhatTheTablesPrint) {
  QFile copy(QStringLiteral(TOBRINA_SOURCE_DIR "/docs/reference.md"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << "docs/reference.md is missing";
  EXPECT_TRUE(copy.readAll() == ReferenceMarkdown())
      << "docs/reference.md differs from the tables: build/tobrina-pack reference > docs/reference.md";
}

}  // namespace
}  // namespace tobrina::test
