// Note identities stay unique across processes: recovery matches notes by them.
#include "notes/NoteEntries.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

namespace {

TEST(NotesIdentity, AForkedProcessMakesOtherIdentitiesThanItsParent) {
  (void)notes::NewNoteIdentity();  // the parent has made identities before it forks
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::uint64_t id = notes::NewNoteIdentity();
    const bool sent = ::write(pipeEnds[1], &id, sizeof id) == static_cast<ssize_t>(sizeof id);
    ::_exit(sent ? 0 : 1);
  }
  const std::uint64_t mine = notes::NewNoteIdentity();
  std::uint64_t theirs = 0;
  ASSERT_EQ(::read(pipeEnds[0], &theirs, sizeof theirs), static_cast<ssize_t>(sizeof theirs));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  EXPECT_NE(theirs, 0u);
  EXPECT_NE(theirs, mine);
}

}  // namespace
