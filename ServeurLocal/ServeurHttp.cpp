#include "ServeurLocal/ServeurHttp.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace serveur {

namespace {

thread_local Connexion* courante = nullptr;

// Les événements survenus sur la socket dans le délai (0 : aucun).
short attendre(int sock, short evenements, int ms) {
    pollfd p{sock, evenements, 0};
    int r = 0;
    do {
        r = ::poll(&p, 1, ms);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        return POLLERR;
    }
    return r == 0 ? 0 : p.revents;
}

void adresse(int sock, bool distante, std::string& ip, int& port) {
    sockaddr_storage a{};
    socklen_t taille = sizeof a;
    auto* sa = reinterpret_cast<sockaddr*>(&a);
    if ((distante ? ::getpeername(sock, sa, &taille) : ::getsockname(sock, sa, &taille)) != 0) {
        return;
    }
    std::array<char, NI_MAXHOST> hote{};
    std::array<char, NI_MAXSERV> service{};
    if (::getnameinfo(sa, taille, hote.data(), hote.size(), service.data(), service.size(),
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = hote.data();
        port = std::atoi(service.data());
    }
}

int enMs(time_t sec, time_t usec) {
    return static_cast<int>(sec * 1000 + usec / 1000);
}

}  // namespace

// Le flux d'une connexion : lit par blocs, garde ce que httplib consomme de
// chaque requête et n'écrit plus rien une fois la connexion coupée.
class Flux : public httplib::Stream {
public:
    Flux(Connexion& connexion, int lectureMs, int ecritureMs)
        : c_(connexion), lectureMs_(lectureMs), ecritureMs_(ecritureMs) {}

    bool is_readable() const override {
        return debut_ < fin_ || (attendre(c_.socket_, POLLIN, lectureMs_) & (POLLIN | POLLHUP | POLLERR)) != 0;
    }

    bool is_writable() const override {
        return !c_.coupee_ && (attendre(c_.socket_, POLLOUT, ecritureMs_) & POLLOUT) != 0;
    }

    ssize_t read(char* ptr, size_t size) override {
        if (c_.coupee_) {
            return -1;
        }
        if (debut_ == fin_) {
            if (!is_readable()) {
                return -1;
            }
            ssize_t n = 0;
            do {
                n = ::recv(c_.socket_, tampon_.data(), tampon_.size(), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) {
                return n;
            }
            debut_ = 0;
            fin_ = static_cast<size_t>(n);
        }
        const size_t k = std::min(size, fin_ - debut_);
        std::memcpy(ptr, tampon_.data() + debut_, k);
        c_.brut_.append(ptr, k);
        debut_ += k;
        return static_cast<ssize_t>(k);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        ssize_t n = 0;
        do {
            n = ::send(c_.socket_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { adresse(c_.socket_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { adresse(c_.socket_, false, ip, port); }
    socket_t socket() const override { return c_.socket_; }

    // Vrai quand une requête arrive dans le délai ; faux à l'expiration ou à l'arrêt.
    bool attendreRequete(int delaiMs, const std::function<bool()>& arret) const {
        if (debut_ < fin_) {
            return true;
        }
        for (int ecoule = 0; ecoule < delaiMs; ecoule += 50) {
            if (arret()) {
                return false;
            }
            if (attendre(c_.socket_, POLLIN, std::min(50, delaiMs - ecoule)) != 0) {
                return !arret();
            }
        }
        return false;
    }

private:
    Connexion& c_;
    int lectureMs_;
    int ecritureMs_;
    std::array<char, 4096> tampon_{};
    size_t debut_ = 0;
    size_t fin_ = 0;
};

void Connexion::couper() {
    if (!coupee_) {
        coupee_ = true;
        ::shutdown(socket_, SHUT_RDWR);
    }
}

bool Connexion::patienter(std::chrono::milliseconds duree, const std::function<bool()>& arreter) {
    using namespace std::chrono;
    const auto fin = steady_clock::now() + duree;
    for (;;) {
        if (arreter && arreter()) {
            couper();
            return false;
        }
        const auto reste = duration_cast<milliseconds>(fin - steady_clock::now()).count();
        if (reste <= 0) {
            return true;
        }
        const int pas = static_cast<int>(std::clamp<long long>(reste, 1, 20));
        const short ev = attendre(socket_, POLLIN | POLLRDHUP, pas);
        if ((ev & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0) {
            couper();
            return false;
        }
        if ((ev & POLLIN) != 0) {
            char c = 0;
            const ssize_t n = ::recv(socket_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                couper();
                return false;
            }
            // Le client a déjà écrit la suite : rien à conclure, on laisse passer le temps.
            std::this_thread::sleep_for(milliseconds(pas));
        }
    }
}

ServeurHttp::ServeurHttp() {
    // Une attente scriptée occupe un fil : assez de fils pour ne bloquer personne.
    new_task_queue = [] { return new httplib::ThreadPool(32); };
    set_keep_alive_max_count(100);
    // SO_REUSEADDR seul : avec SO_REUSEPORT (le choix de httplib), un second
    // serveur sur le même port se partagerait les connexions sans erreur.
    set_socket_options([](socket_t sock) {
        int oui = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    });
}

Connexion* ServeurHttp::connexionCourante() {
    return courante;
}

bool ServeurHttp::process_and_close_socket(socket_t sock) {
    Connexion connexion;
    connexion.socket_ = sock;
    // Les en-têtes et le corps partent en deux écritures : sans TCP_NODELAY, le
    // corps attend l'accusé du client, que celui-ci retarde (~40 ms).
    int oui = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof oui);
    Flux flux(connexion, enMs(read_timeout_sec_, read_timeout_usec_), enMs(write_timeout_sec_, write_timeout_usec_));
    const auto arret = [this] { return svr_sock_ == INVALID_SOCKET; };
    const int keepAliveMs = static_cast<int>(keep_alive_timeout_sec_ * 1000);

    bool ok = false;
    for (size_t restant = keep_alive_max_count_; restant > 0 && !connexion.coupee(); --restant) {
        if (!flux.attendreRequete(keepAliveMs, arret)) {
            break;
        }
        const bool fermer = restant == 1 || arret();
        bool fermee = false;
        connexion.brut_.clear();
        courante = &connexion;
        ok = process_request(flux, fermer, fermee, [](httplib::Request& req) {
            req.path = "*";
            // Les octets d'une réponse partent tels quels, jamais compressés.
            req.headers.erase("Accept-Encoding");
        });
        courante = nullptr;
        if (!ok || fermee || fermer) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace serveur
