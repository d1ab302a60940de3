/*
 * Checks the static preferences front end, which passes its calls to whichever store is bound and
 * to a memory store when none is. The memory store lasts as long as the process, so the tests
 * empty it when they finish. A bound store is owned by the caller and has to be unbound before it
 * is destroyed.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "PrefsTestSupport.h"
#include "engine/prefs/PrefsStore.h"

namespace {

using engine::PlayerPrefs;
using engine::PrefsStore;

TEST(PlayerPrefs, WithoutABoundStoreItUsesAProcessWideMemoryStore) {
    PlayerPrefs::Bind(nullptr);
    // Binding nullptr selects the memory store but does not empty it, so values from earlier tests
    // are removed here.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("OBVOLOUM", 1);
    PlayerPrefs::SetFloat("OrbitraBaseGold111", 1234.5f);
    PlayerPrefs::SetString("BenDiName", "小球");
    EXPECT_TRUE(PlayerPrefs::Store().IsMemoryOnly());
    EXPECT_EQ(PlayerPrefs::GetInt("OBVOLOUM"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("OrbitraBaseGold111"), 1234.5f);
    EXPECT_EQ(PlayerPrefs::GetString("BenDiName"), "小球");
    // The key holds a string, so reading it as an int gives the caller's default of 9.
    EXPECT_EQ(PlayerPrefs::GetInt("BenDiName", 9), 9);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("OBVOLOUM");
    EXPECT_FALSE(PlayerPrefs::HasKey("OBVOLOUM"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("BenDiName"));
}

TEST(PlayerPrefs, CallsGoToTheBoundStoreAndSaveCommitsIt) {
    prefs_test::TempFolder folder;
    PlayerPrefs::Bind(nullptr);
    PlayerPrefs::SetInt("memory.only", 1);
    {
        PrefsStore store(folder.Path());
        PlayerPrefs::Bind(&store);
        // The key set above stayed in the memory store; binding switches stores and does not merge
        // them.
        EXPECT_FALSE(PlayerPrefs::HasKey("memory.only"));
        PlayerPrefs::SetInt("OrbitraGetGold", 300);
        EXPECT_TRUE(store.HasUncommittedChanges());
        EXPECT_TRUE(PlayerPrefs::Save());
        EXPECT_FALSE(store.HasUncommittedChanges());
        // The front end holds a pointer to a local object, so it must let go before the scope
        // ends.
        PlayerPrefs::Bind(nullptr);
    }
    EXPECT_TRUE(PlayerPrefs::HasKey("memory.only"));
    EXPECT_FALSE(PlayerPrefs::HasKey("OrbitraGetGold"));
    // A fresh store on the same folder reads the value back, so Save reached the file and not just
    // the memory copy.
    EXPECT_EQ(PrefsStore(folder.Path()).GetInt("OrbitraGetGold"), 300);
    PlayerPrefs::DeleteAll();
}

}  // namespace
