#include "Plateforme/MemoireEngagee.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Une zone partagée de 4 Mio, comme la surface d'une fenêtre : ses pages ne
// viennent qu'au premier usage.
class ZonePartagee : public ::testing::Test {
protected:
    void SetUp() override {
        fd_ = ::memfd_create("zone-d-essai", 0);
        ASSERT_GE(fd_, 0);
        ASSERT_EQ(::ftruncate(fd_, static_cast<off_t>(taille)), 0);
        void* z = ::mmap(nullptr, taille, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        ASSERT_NE(z, MAP_FAILED);
        zone = static_cast<unsigned char*>(z);
    }
    void TearDown() override {
        if (zone)
            ::munmap(zone, taille);
        if (fd_ >= 0)
            ::close(fd_);
    }
    std::size_t residentes() const {
        std::vector<unsigned char> v(taille / page);
        if (::mincore(zone, taille, v.data()) != 0)
            return 0;
        std::size_t n = 0;
        for (unsigned char c : v)
            n += c & 1;
        return n;
    }

    static constexpr std::size_t taille = std::size_t(4) << 20;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    unsigned char* zone = nullptr;

private:
    int fd_ = -1;
};

}  // namespace

// Engagées, toutes les pages sont là, de la première à celle où finit la zone
// donnée (un début et une fin hors des limites de page), et ce qui y était
// écrit n'a pas bougé.
TEST_F(ZonePartagee, lesPagesSontLaEtGardentLeurContenu) {
    zone[3 * page + 5] = 42;
    ASSERT_EQ(residentes(), 1u);
    if (!Plateforme::MemoireEngagee::engager(zone + 1, taille - 2)) {
        if (errno == EINVAL)
            GTEST_SKIP() << "ce noyau n'engage pas les pages d'avance";
        FAIL() << "errno " << errno;
    }
    EXPECT_EQ(residentes(), taille / page);
    EXPECT_EQ(zone[3 * page + 5], 42);
    EXPECT_EQ(zone[0], 0);
    EXPECT_EQ(zone[taille - 1], 0);
}

TEST_F(ZonePartagee, aCoteLesPagesFinissentParEtreLa) {
    if (!Plateforme::MemoireEngagee::engager(zone, page) && errno == EINVAL)
        GTEST_SKIP() << "ce noyau n'engage pas les pages d'avance";
    Plateforme::MemoireEngagee::engagerACote(zone, taille);
    for (int i = 0; i < 500 && residentes() < taille / page; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(residentes(), taille / page);
}

// Sans zone, ou sur une zone rendue, rien ne se fait et l'appel le dit.
TEST_F(ZonePartagee, uneZoneAbsenteOuRendueNEstPasEngagee) {
    EXPECT_FALSE(Plateforme::MemoireEngagee::engager(nullptr, taille));
    EXPECT_FALSE(Plateforme::MemoireEngagee::engager(zone, 0));
    ASSERT_EQ(::munmap(zone, taille), 0);
    EXPECT_FALSE(Plateforme::MemoireEngagee::engager(zone, taille));
    zone = nullptr;
}
