/*
 * Runs a table of addresses through Plateforme::adresseSure, one test per row, comparing the
 * verdict with the expected one: https is accepted for any row that has a host, http only for this
 * machine.
 */
#include "Plateforme/AdresseSure.h"

#include <gtest/gtest.h>

namespace {

struct CasAdresse {
    const char* adresse;
    bool sure;
};

class AdresseSureTest : public ::testing::TestWithParam<CasAdresse> {};

TEST_P(AdresseSureTest, httpsPartoutHttpVersCetteMachineSeulement) {
    const CasAdresse c = GetParam();
    // StrictMode makes a malformed address an invalid QUrl instead of having Qt repair it first.
    EXPECT_EQ(Plateforme::adresseSure(QUrl(QString::fromUtf8(c.adresse), QUrl::StrictMode)), c.sure) << c.adresse;
}

// Some refused rows merely begin like a local host, such as localhost.exemple.org, so comparing
// prefixes would not pass.
INSTANTIATE_TEST_SUITE_P(
    Adresses, AdresseSureTest,
    ::testing::Values(CasAdresse{"https://app.quorel.fr", true}, CasAdresse{"HTTPS://app.quorel.fr/api", true},
                      CasAdresse{"https://10.0.0.1:8443", true}, CasAdresse{"http://localhost:8765", true},
                      CasAdresse{"http://LOCALHOST", true}, CasAdresse{"http://127.0.0.1:8765/flux.json", true},
                      CasAdresse{"http://127.200.3.4", true}, CasAdresse{"http://[::1]:8765", true},
                      CasAdresse{"http://app.quorel.fr", false}, CasAdresse{"http://10.0.0.1", false},
                      CasAdresse{"http://localhost.exemple.org", false},
                      CasAdresse{"http://127.0.0.1.exemple.org", false}, CasAdresse{"http://[::2]", false},
                      CasAdresse{"ftp://localhost", false}, CasAdresse{"file:///etc/passwd", false},
                      CasAdresse{"https://", false}, CasAdresse{"app.quorel.fr", false}, CasAdresse{"", false}));

}  // namespace
