// Following links in a shared folder such as /tmp: another user's link is not followed.
#include "platform/posix/PosixFile.h"

#include "posix/SharedFolder.h"
#include "support/TemporaryFolder.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;
using testing::nobody;

using FollowLinks = TemporaryFolderTest;

// In a folder anyone may write and only owners may delete from (/tmp), a link leads on only
// when it is the follower's own or the folder owner's, as Linux's protected links have it:
// another user's link there must not send a write to a file of the follower's. Every link of a
// chain is held to it. Elsewhere a link is anyone's to follow.
TEST_F(FollowLinks, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "links and folders of another user's take root to make";
    }
    const fs::path victim = folder / "victim.txt";
    writeFile(victim, "mine");
    const uid_t me = geteuid();
    const struct {
        std::string name;
        uid_t folderOwner;
        fs::perms folderPerms;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another's, in a sticky folder open to all", me, fs::perms::all | fs::perms::sticky_bit,
         nobody, false},
        {"the follower's own there", me, fs::perms::all | fs::perms::sticky_bit, me, true},
        {"the folder owner's there", nobody, fs::perms::all | fs::perms::sticky_bit, nobody, true},
        {"another's, in a folder open to all, not sticky", me, fs::perms::all, nobody, true},
        {"another's, in a sticky folder only its owner writes", me,
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
             fs::perms::others_read | fs::perms::others_exec | fs::perms::sticky_bit,
         nobody, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::SharedFolder shared(folder, c.folderOwner);
        ASSERT_TRUE(shared.made());
        fs::permissions(shared.path(), c.folderPerms);
        ASSERT_TRUE(shared.plantLink("out.txt", victim, c.linkOwner));
        // Reached directly, and through a link of the follower's own elsewhere.
        fs::create_symlink(shared.path() / "out.txt", folder / "own-link");
        for (const fs::path& start : {shared.path() / "out.txt", folder / "own-link"}) {
            LinkEnd end;
            const std::error_code error = followLinks(start, end);
            EXPECT_EQ(error, c.followed ? std::error_code()
                                        : std::make_error_code(std::errc::permission_denied))
                << start;
            if (c.followed) {
                EXPECT_EQ(end.path, victim);
                EXPECT_EQ(end.type, S_IFREG);
            }
        }
        fs::remove(folder / "own-link");
        fs::remove_all(shared.path());
    }
    EXPECT_EQ(readFile(victim), "mine");
}

} // namespace
} // namespace gyrelle
