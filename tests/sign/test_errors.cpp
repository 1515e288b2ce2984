/*
 * Checks the French error texts the program shows: when a closing period is added, how file errors
 * name their path, and how system reasons end. The file errors are built from a path and an errno
 * value, so no file has to exist.
 */
#include "sign/Errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using namespace sign;

TEST(Errors, PeriodRule)
{
    // In ASCII order, the endings left alone run from the blank to the period; digits, ':', '?'
    // and letters come later and gain one, so "42" becomes "42." and "Quoi?" becomes "Quoi?.".
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Image de bitmap non valide", "Image de bitmap non valide."},
        {"Fini.", "Fini."},
        {"a,", "a,"},
        {"a-", "a-"},
        {"a)", "a)"},
        {"a!", "a!"},
        {"a\"", "a\""},
        {"a ", "a "},
        {"Quoi?", "Quoi?."},
        {"Presse-papiers :", "Presse-papiers :."},
        {"42", "42."},
        {"Accès refusé", "Accès refusé."},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(withFinalPeriod(in), out) << '"' << in << '"';
}

TEST(Errors, OpenAndCreateTextsNameTheNormalisedFullPath)
{
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(openError("Faces//05.bmp", ENOENT).message(),
              "Impossible d'ouvrir le fichier \"" + cwd + "/Faces/05.bmp\". Le fichier spécifié est introuvable");
    EXPECT_EQ(createError("Image01.png", EACCES).message(),
              "Impossible de créer le fichier \"" + cwd + "/Image01.png\". Accès refusé");
    EXPECT_EQ(clipboardOpenError("Accès refusé").message(), "Impossible d'ouvrir le Presse-papiers : Accès refusé");
}

TEST(Errors, SystemTextsHaveNoTrailingPeriodOrBlank)
{
    for (int e : {ENOENT, EACCES, ENOSPC, EIO, EXDEV, EINVAL}) {
        const std::string t = systemErrorText(e);
        // Stops here on an empty text, because back() on an empty string is undefined.
        ASSERT_FALSE(t.empty());
        EXPECT_NE(t.back(), '.');
        EXPECT_NE(t.back(), ' ');
        EXPECT_NE(t.back(), '\n');
    }
}
