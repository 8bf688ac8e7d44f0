// The folder services: recursive creation and removal, links, and the private folders.
#include "FileTestSupport.h"

#include "Game_Load.h"
#include "MemoryManager.h"
#include "Win32_Files.h"

using namespace filetest;

// Two links sit inside the doomed tree, one to a folder and one to a file. The removal has to
// delete the links themselves, so precious.txt still reads "p" afterwards.
TEST_F(FileTest, RecursiveRemovalNeverFollowsLinks) {
    WriteBytes(root + "/keep/precious.txt", "p");
    WriteBytes(SaveArea("doomed/sub/file.txt"), "x");
    ASSERT_EQ(symlink((root + "/keep").c_str(), SaveArea("doomed/sub/link").c_str()), 0);
    ASSERT_EQ(symlink((root + "/keep/precious.txt").c_str(), SaveArea("doomed/filelink").c_str()), 0);
    EXPECT_TRUE(Directory_RemoveRecursive(SaveArea("doomed").c_str()));
    EXPECT_FALSE(Exists(SaveArea("doomed")));
    EXPECT_EQ(ReadBytes(root + "/keep/precious.txt"), "p");
    // A link given as the folder itself is refused.
    ASSERT_EQ(symlink((root + "/keep").c_str(), SaveArea("alias").c_str()), 0);
    EXPECT_FALSE(Directory_RemoveRecursive(SaveArea("alias").c_str()));
    EXPECT_EQ(ReadBytes(root + "/keep/precious.txt"), "p");
    EXPECT_FALSE(Directory_RemoveRecursive(nullptr));
}

TEST_F(FileTest, RecursiveCreation) {
    EXPECT_TRUE(Directory_CreateRecursive(SaveArea("x/y/z").c_str()));
    EXPECT_TRUE(Directory_Exists(SaveArea("x/y/z").c_str()));
    EXPECT_TRUE(Directory_CreateRecursive(SaveArea("x/y").c_str()));
    EXPECT_FALSE(Directory_CreateRecursive(""));
    WriteBytes(SaveArea("file"), "");
    // "file" is a regular file, so no folder can be made below it. The failure has to show both in
    // the result and in the release text.
    EXPECT_FALSE(Directory_CreateRecursive(SaveArea("file/below").c_str()));
    EXPECT_NE(release.Text().find("Error creating directory"), std::string::npos);
    EXPECT_TRUE(File_Exists(SaveArea("file").c_str()));
    EXPECT_FALSE(File_Exists(SaveArea("x").c_str()));
    // /dev/null exists but is a device. Like the folder x above, it does not count as a file.
    EXPECT_FALSE(File_Exists("/dev/null"));
}

TEST_F(FileTest, TemporaryFoldersArePrivateAndDistinct) {
    setenv("TMPDIR", root.c_str(), 1);
    Win32_InitTemporaryDirectory();
    // Copied into a string because the name is still needed after Directory_RemoveTemporary, when
    // the getter answers nullptr.
    const std::string first = Win32_GetTemporaryDirectory();
    struct stat st;
    ASSERT_EQ(lstat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // With a start position of 0, rfind can match only at the very beginning, so 0 means the path
    // begins with root.
    EXPECT_EQ(first.rfind(root, 0), 0u);
    // Scripts may write there: both allow lists take it.
    EXPECT_TRUE(LoadSave_IsAllowedPath(LoadSave_SaveAllowList, (first + "f").c_str()));
    WriteBytes(first + "inside/f", "x");
    Directory_RemoveTemporary();
    EXPECT_FALSE(Exists(first));
    EXPECT_EQ(Win32_GetTemporaryDirectory(), nullptr);
    Win32_InitTemporaryDirectory();
    EXPECT_NE(Win32_GetTemporaryDirectory(), first);
    Directory_RemoveTemporary();
    unsetenv("TMPDIR");
}

TEST_F(FileTest, CacheFolderIsTheUsersOwnOnly) {
    // The header is global, so the name is kept here and put back at the end for the tests that
    // follow.
    const std::string savedName = g_GameHeader.name;
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    g_GameHeader.name = "";
    EXPECT_EQ(Win32_GetCacheDirectory(), nullptr);
    // Someone else's folder, or one anybody may write into, is refused.
    g_GameHeader.name = "Shared";
    // mkdir -p also makes the cache folder that the link below is placed in. The mode is set by a
    // separate chmod because the umask would cut the one given to mkdir.
    std::system(("mkdir -p '" + root + "/cache/Shared' && chmod 0777 '" + root + "/cache/Shared'").c_str());
    EXPECT_EQ(Win32_GetCacheDirectory(), nullptr);
    g_GameHeader.name = "Linked";
    ASSERT_EQ(symlink(root.c_str(), (root + "/cache/Linked").c_str()), 0);
    EXPECT_EQ(Win32_GetCacheDirectory(), nullptr);
    g_GameHeader.name = "Mine";
    const char* cache = Win32_GetCacheDirectory();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(std::string(cache), root + "/cache/Mine/");
    struct stat st;
    ASSERT_EQ(lstat(cache, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Both sides are char pointers, so this compares addresses: the second call has to return the
    // same buffer, not just equal text.
    EXPECT_EQ(Win32_GetCacheDirectory(), cache);  // remembered
    Win32_FreeSupportState();
    g_GameHeader.name = savedName;
    unsetenv("XDG_CACHE_HOME");
}

TEST(FolderNames, CurrentFolderAndRename) {
    char* current = Win32_GetCurrentDirectory();
    char cwd[4096];
    EXPECT_STREQ(current, getcwd(cwd, sizeof cwd));
    // The caller owns the returned string and gives it back to the memory manager.
    MemoryManager_Free(current);
    EXPECT_EQ(File_Rename("/nonexistent/a", "/nonexistent/b"), -1);
}
