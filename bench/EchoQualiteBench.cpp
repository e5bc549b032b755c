// La qualité du retrait de l'écho aux débuts de parole des autres : le même son
// des autres (silence puis parole, ou un son tenu) revient dans le micro par une
// pièce (10 dB plus bas, 40 ms plus tard, avec une courte réverbération) sur un
// léger bruit ; l'étage d'écho et l'annuleur d'écho de WebRTC (paquet Debian)
// traitent les mêmes trames de 10 ms.
//
// Par début de parole et par fenêtre de 100 ms : le niveau qui reste dans la
// voie du micro contre le plancher sans écho (le bruit du micro seul), le temps
// pour passer durablement sous plancher + 3 dB et la corrélation avec l'écho
// entrant. Un cas de double parole dit ce que devient la
// voix de l'utilisateur pendant que les autres parlent.
//
// Visé, pour chaque début de chaque cas : sous plancher + 3 dB en 300 ms au plus
// et jusqu'à la fin de la parole, et pas plus tard que l'annuleur de WebRTC sur
// les mêmes trames ; la voix de l'utilisateur en double parole baissée de 3 dB
// au plus.
//
// Les cas : parole synthétique (impulsions glottales passées par des formants,
// par syllabes et par phrases, à graine fixe), la même avec un retard inconnu,
// connu (couplage repris de la mémoire) ou changé (la mémoire dit 40 ms, la
// pièce 120 ms), un son tenu, et, si espeak-ng est là, une phrase qu'il dit.

#include "Core/Captation/EchoMaison.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace Captation;

namespace {

constexpr int kDebit = 16000;
constexpr int kPas = 160;
constexpr int kFenetre = 1600;  // 100 ms
constexpr double kMargeDB = 3;
constexpr double kDelaiVise = 0.3;
constexpr double kBaisseVoixMaxDB = 3;

using Son = std::vector<float>;

std::size_t echantillons(double secondes) {
    return std::size_t(std::llround(secondes * kDebit));
}

double energie(const float* x, std::size_t n) {
    double s = 0;
    for (std::size_t i = 0; i < n; ++i)
        s += double(x[i]) * x[i];
    return s;
}

double niveauDB(const float* x, std::size_t n) {
    return 10 * std::log10(std::max(1e-20, energie(x, n) / double(std::max<std::size_t>(n, 1))));
}

// ---- Les signaux ----

// Un résonateur à deux pôles, de gain unité à sa fréquence.
struct Resonateur {
    double a1 = 0, a2 = 0, g = 1, y1 = 0, y2 = 0;
    void regler(double f, double largeur) {
        const double r = std::exp(-std::numbers::pi * largeur / kDebit);
        const double theta = 2 * std::numbers::pi * f / kDebit;
        a1 = 2 * r * std::cos(theta);
        a2 = -r * r;
        g = (1 - r) * std::sqrt(1 - 2 * r * std::cos(2 * theta) + r * r);
    }
    double operator()(double x) {
        const double y = g * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Porte le niveau des seuls pas actifs (énergie d'un pas au-delà de `seuil`) à
// `niveauCible` dB.
void ramenerAuNiveau(Son& x, double niveauCible, double seuil) {
    double s = 0;
    std::size_t actifs = 0;
    for (std::size_t k = 0; k + kPas <= x.size(); k += kPas) {
        const double e = energie(x.data() + k, kPas);
        if (e > seuil) {
            s += e;
            actifs += kPas;
        }
    }
    const double rms = std::sqrt(s / double(std::max<std::size_t>(actifs, 1)));
    const float gain = float(std::pow(10.0, niveauCible / 20) / std::max(rms, 1e-12));
    for (auto& v : x)
        v *= gain;
}

// Une parole synthétique : des phrases de syllabes voisées (impulsions
// glottales à f0 qui descend le long de la phrase, trois formants qui changent
// à chaque syllabe), parfois précédées d'une fricative, séparées de courts
// silences. Niveau efficace de la parole active : `niveauDB`.
Son paroleSynthetique(double secondes, unsigned graine, double f0, double echelleFormants, double niveauCible) {
    std::mt19937 gen(graine);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> bruit(0, 1);
    Son x(echantillons(secondes), 0.0f);
    std::size_t i = 0;
    Resonateur f1, f2, f3, fric;
    double phase = 0;
    while (i < x.size()) {
        const int syllabes = 3 + int(u(gen) * 6);
        for (int s = 0; s < syllabes && i < x.size(); ++s) {
            const auto duree = echantillons(0.12 + 0.16 * u(gen));
            f1.regler((300 + 500 * u(gen)) * echelleFormants, 80);
            f2.regler((900 + 1300 * u(gen)) * echelleFormants, 120);
            f3.regler((2300 + 700 * u(gen)) * echelleFormants, 180);
            if (u(gen) < 0.3) {
                fric.regler(3500 + 1500 * u(gen), 1500);
                const auto n = echantillons(0.05);
                for (std::size_t k = 0; k < n && i < x.size(); ++k, ++i)
                    x[i] = float(0.3 * fric(bruit(gen)) * std::sin(std::numbers::pi * double(k) / double(n)));
            }
            const double f0s = f0 * (1.1 - 0.2 * double(s) / syllabes) * (0.9 + 0.2 * u(gen));
            for (std::size_t k = 0; k < duree && i < x.size(); ++k, ++i) {
                phase += f0s / kDebit;
                double e = 0.02 * bruit(gen);
                if (phase >= 1) {
                    phase -= 1;
                    e += 1;
                }
                const double t = double(k) / double(duree);
                const double enveloppe = std::pow(std::sin(std::numbers::pi * t), 0.6);
                x[i] = float(enveloppe * (f1(e) + 0.6 * f2(e) + 0.3 * f3(e)));
            }
            i += echantillons(0.02 + 0.05 * u(gen));
        }
        i += echantillons(0.15 + 0.25 * u(gen));
    }
    ramenerAuNiveau(x, niveauCible, 1e-8);
    return x;
}

// Un son tenu : 300 Hz et ses deux premiers harmoniques, montés en 10 ms.
Son sonTenu(double secondes, double niveauCible) {
    Son x(echantillons(secondes));
    const double a = std::pow(10.0, niveauCible / 20) / std::sqrt((1 + 0.25 + 0.0625) / 2);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / kDebit;
        const double w = 2 * std::numbers::pi * 300 * t;
        const double montee = std::min(1.0, t / 0.01);
        x[i] = float(montee * a * (std::sin(w) + 0.5 * std::sin(2 * w + 0.3) + 0.25 * std::sin(3 * w + 1.1)));
    }
    return x;
}

// Ce que dit espeak-ng à 16 kHz, ramené au niveau voulu ; vide sans lui.
Son paroleEspeak(const QString& texte, double niveauCible) {
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (programme.isEmpty())
        return {};
    QTemporaryDir dossier;
    const QString wav = dossier.filePath(QStringLiteral("parole.wav"));
    QProcess p;
    p.start(programme, {QStringLiteral("-v"), QStringLiteral("fr"), QStringLiteral("-s"), QStringLiteral("165"),
                        QStringLiteral("-w"), wav, texte});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QFile f(wav);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray octets = f.readAll();
    // Un RIFF PCM 16 bits mono : les morceaux jusqu'à « data ».
    if (octets.size() < 44 || !octets.startsWith("RIFF"))
        return {};
    std::uint32_t debitWav = 0;
    qsizetype pos = 12;
    QByteArray donnees;
    while (pos + 8 <= octets.size()) {
        const QByteArray id = octets.mid(pos, 4);
        std::uint32_t taille = 0;
        std::memcpy(&taille, octets.constData() + pos + 4, 4);
        if (id == "fmt " && pos + 16 <= octets.size())
            std::memcpy(&debitWav, octets.constData() + pos + 12, 4);
        if (id == "data") {
            donnees = octets.mid(pos + 8, qsizetype(taille));
            break;
        }
        pos += 8 + qsizetype(taille);
    }
    if (debitWav == 0 || donnees.isEmpty())
        return {};
    const auto n = std::size_t(donnees.size() / 2);
    std::vector<double> brut(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::int16_t v = 0;
        std::memcpy(&v, donnees.constData() + 2 * i, 2);
        brut[i] = v / 32768.0;
    }
    // Vers 16 kHz : un passe-bas en sinus cardinal fenêtré, puis interpolation.
    const double rapport = double(debitWav) / kDebit;
    Son x(std::size_t(double(n) / rapport));
    const double coupure = 0.45 / rapport;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double centre = double(i) * rapport;
        double s = 0;
        for (int k = -32; k <= 32; ++k) {
            const long j = long(std::floor(centre)) + k;
            if (j < 0 || j >= long(n))
                continue;
            const double d = double(j) - centre;
            const double sinc = std::abs(d) < 1e-9 ? 2 * coupure
                                                   : std::sin(2 * std::numbers::pi * coupure * d) / (std::numbers::pi * d);
            const double w = 0.5 + 0.5 * std::cos(std::numbers::pi * d / 33);
            s += brut[std::size_t(j)] * sinc * w;
        }
        x[i] = float(s);
    }
    ramenerAuNiveau(x, niveauCible, 1e-6 * kPas);
    return x;
}

// La pièce : le trajet direct (`retard`, 10 dB plus bas), trois réflexions et
// une queue de réverbération qui décroît de 60 dB en 150 ms.
Son reponsePiece(double retard) {
    const std::size_t d = echantillons(retard);
    Son h(d + echantillons(0.2), 0.0f);
    h[d] = 0.28f;
    h[d + echantillons(0.004)] = -0.1f;
    h[d + echantillons(0.009)] = 0.07f;
    h[d + echantillons(0.017)] = -0.05f;
    std::mt19937 gen(7);
    std::normal_distribution<float> loi(0, 1);
    for (std::size_t i = d + echantillons(0.02); i < h.size(); ++i) {
        const double t = double(i - d) / kDebit;
        h[i] += float(0.02 * std::pow(10.0, -3 * t / 0.15)) * loi(gen);
    }
    // Puissance totale du trajet : −10 dB.
    const double p = energie(h.data(), h.size());
    const float g = float(std::sqrt(0.1 / p));
    for (auto& v : h)
        v *= g;
    return h;
}

Son convoluer(const Son& x, const Son& h) {
    Son y(x.size(), 0.0f);
    std::vector<std::size_t> nonNuls;
    for (std::size_t k = 0; k < h.size(); ++k)
        if (h[k] != 0)
            nonNuls.push_back(k);
    for (std::size_t i = 0; i < x.size(); ++i) {
        double s = 0;
        for (const auto k : nonNuls)
            if (k <= i)
                s += double(h[k]) * x[i - k];
        y[i] = float(s);
    }
    return y;
}

Son bruitDeFond(std::size_t n, double niveau) {
    std::mt19937 gen(11);
    std::normal_distribution<float> loi(0, float(std::pow(10.0, niveau / 20)));
    Son x(n);
    for (auto& v : x)
        v = loi(gen);
    return x;
}

Son somme(std::initializer_list<const Son*> xs) {
    Son y(xs.begin()[0]->size(), 0.0f);
    for (const Son* x : xs)
        for (std::size_t i = 0; i < y.size() && i < x->size(); ++i)
            y[i] += (*x)[i];
    return y;
}

// ---- Les annuleurs ----

class MemoireFixe final : public MemoireCouplage {
public:
    explicit MemoireFixe(std::optional<CouplageMemorise> c) : c_(std::move(c)) {}
    std::optional<CouplageMemorise> lire(const CoupleAppareils&) override { return c_; }
    void ecrire(const CoupleAppareils&, const CouplageMemorise&) override {}

private:
    std::optional<CouplageMemorise> c_;
};

struct Sortie {
    Son x;
    int latence = 0;  // échantillons de retard de la sortie sur le micro
};

// L'étage d'écho tel que le pas des deux voies l'appelle, bloc par bloc.
Sortie parQuorel(const Son& moi, const Son& eux, std::optional<double> delaiMemorise) {
    std::optional<CouplageMemorise> c;
    if (delaiMemorise)
        c = CouplageMemorise{*delaiMemorise, 0.316f, 0.1f, QDateTime::currentDateTimeUtc()};
    EchoMaison echo(ReglagesCouplage{}, ReglagesPorte{}, std::make_shared<MemoireFixe>(c));
    ContexteEcho contexte;
    contexte.apriori = EchoApriori::probable;
    contexte.couple = CoupleAppareils{"micro", "sortie"};
    echo.reinitialiser(contexte);
    Sortie s{moi, kPas};
    for (std::size_t i = 0; i + kPas <= moi.size(); i += kPas)
        echo.traiterBloc(std::span(s.x).subspan(i, kPas), std::span(eux).subspan(i, kPas), double(i) / kDebit);
    return s;
}

// L'annuleur de WebRTC (filtre étendu, retard estimé par lui-même), sans
// réduction de bruit ni gain automatique ; `delaiConnu` lui est donné.
Sortie parWebRTC(const Son& moi, const Son& eux, std::optional<double> delaiConnu) {
    webrtc::Config reglages;
    reglages.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
    reglages.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create(reglages));
    apm->echo_cancellation()->enable_drift_compensation(false);
    apm->echo_cancellation()->Enable(true);
    const webrtc::StreamConfig format(kDebit, 1);
    Sortie s{Son(moi.size(), 0.0f), 0};
    Son retour(kPas);
    for (std::size_t i = 0; i + kPas <= moi.size(); i += kPas) {
        const float* e[1] = {eux.data() + i};
        float* r[1] = {retour.data()};
        apm->ProcessReverseStream(e, format, format, r);
        apm->set_stream_delay_ms(delaiConnu ? int(std::lround(*delaiConnu * 1000)) : 0);
        const float* m[1] = {moi.data() + i};
        float* o[1] = {s.x.data() + i};
        apm->ProcessStream(m, format, format, o);
    }
    return s;
}

// ---- Les mesures ----

// Le niveau de la fenêtre de 100 ms qui commence à `t` (s, temps du micro).
double niveauFenetre(const Sortie& s, double t) {
    const std::size_t i = echantillons(t) + std::size_t(s.latence);
    if (i + kFenetre > s.x.size())
        return -200;
    return niveauDB(s.x.data() + i, kFenetre);
}

// La plus forte corrélation normalisée de la fenêtre avec l'écho entrant,
// à ±20 ms de la latence de la sortie.
double correlationFenetre(const Sortie& s, const Son& echo, double t) {
    const std::size_t i = echantillons(t);
    if (i + kFenetre + 640 > echo.size() || i + kFenetre + std::size_t(s.latence) + 320 > s.x.size())
        return 0;
    const double ee = energie(echo.data() + i, kFenetre);
    double meilleure = 0;
    for (int d = -320; d <= 320; d += 2) {
        const long j = long(i) + s.latence + d;
        if (j < 0)
            continue;
        double xy = 0;
        for (std::size_t k = 0; k < kFenetre; ++k)
            xy += double(s.x[std::size_t(j) + k]) * echo[i + k];
        const double yy = energie(s.x.data() + j, kFenetre);
        if (ee > 0 && yy > 0)
            meilleure = std::max(meilleure, std::abs(xy) / std::sqrt(ee * yy));
    }
    return meilleure;
}

struct Debut {
    double t;    // début de la parole des autres (s)
    double fin;  // fin de leur parole (s)
};

struct ResultatDebut {
    double convergence = 0;  // s après le début ; +∞ jamais
    double pireApres = -200;       // dB au-dessus du plancher, après le délai visé
    double correlation = 0;        // au plus fort, après le délai visé
    std::vector<double> fenetres;  // dB au-dessus du plancher, fenêtres des 2 premières secondes
};

ResultatDebut mesurer(const Sortie& avecEcho, const Sortie& sansEcho, const Son& echo, const Debut& d) {
    // Le plancher : la médiane des fenêtres du micro sans écho (son seul bruit,
    // tel qu'il entre : un annuleur qui l'éteindrait ne baisse pas la barre).
    std::vector<double> plancher;
    for (double t = d.t; t + 0.1 <= d.fin; t += 0.1)
        plancher.push_back(niveauFenetre(sansEcho, t));
    std::nth_element(plancher.begin(), plancher.begin() + long(plancher.size() / 2), plancher.end());
    const double p = plancher[plancher.size() / 2];

    ResultatDebut r;
    std::vector<double> au;
    for (double t = d.t; t + 0.1 <= d.fin + 1e-9; t += 0.1)
        au.push_back(niveauFenetre(avecEcho, t) - p);
    r.convergence = std::numeric_limits<double>::infinity();
    for (std::size_t k = au.size(); k-- > 0;) {
        if (au[k] > kMargeDB)
            break;
        r.convergence = 0.1 * double(k);
    }
    for (std::size_t k = 0; k < au.size(); ++k) {
        if (k < 20)
            r.fenetres.push_back(au[k]);
        if (0.1 * double(k) >= kDelaiVise && d.t + 0.1 * double(k) + 0.1 <= d.fin) {
            r.pireApres = std::max(r.pireApres, au[k]);
            r.correlation = std::max(r.correlation, correlationFenetre(avecEcho, echo, d.t + 0.1 * double(k)));
        }
    }
    return r;
}

// La part de la voix de l'utilisateur qui passe, en dB : la projection de la
// sortie sur sa voix, à la latence de l'annuleur, sur les fenêtres données.
double voixGardeeDB(const Sortie& s, const Son& voix, const std::vector<Debut>& passages) {
    double xy = 0, xx = 0;
    for (const Debut& d : passages) {
        for (std::size_t i = echantillons(d.t); i < echantillons(d.fin) && i + std::size_t(s.latence) < s.x.size(); ++i) {
            xy += double(s.x[i + std::size_t(s.latence)]) * voix[i];
            xx += double(voix[i]) * voix[i];
        }
    }
    return 20 * std::log10(std::max(1e-10, xy / std::max(xx, 1e-20)));
}

// ---- Les cas ----

struct Cas {
    std::string nom;
    Son eux;
    std::vector<Debut> debuts;
    double retard = 0.04;
    std::optional<double> memoire;  // le retard que la mémoire donne à l'étage
};

// Les autres : silence, puis des passages de `son` séparés de silences.
Cas casParPassages(std::string nom, const Son& son, double silence, double passage, int n) {
    Cas c;
    c.nom = std::move(nom);
    const double total = silence + n * (passage + silence);
    c.eux.assign(echantillons(total), 0.0f);
    double t = silence;
    std::size_t lu = 0;
    for (int k = 0; k < n; ++k) {
        const std::size_t de = echantillons(t), a = echantillons(t + passage);
        for (std::size_t i = de; i < a && lu < son.size(); ++i)
            c.eux[i] = son[lu++];
        // Le début compte au premier son réellement joué.
        std::size_t premier = de;
        while (premier < a && std::abs(c.eux[premier]) < 1e-4f)
            ++premier;
        c.debuts.push_back({double(premier) / kDebit, t + passage});
        t += passage + silence;
    }
    return c;
}

const char* oui(bool b) {
    return b ? "atteint" : "manqué";
}

struct Bilan {
    double pireConvergence = 0;
    bool atteint = true;
};

std::string duree(double secondes) {
    return std::isfinite(secondes) ? std::to_string(int(std::lround(secondes * 1000))) + " ms" : "jamais";
}

void afficherDebut(const char* qui, const ResultatDebut& r) {
    std::printf("    %-7s sous plancher+3 dB après %s, pire après %.0f ms %+5.1f dB, corrélation %.2f\n", qui,
                duree(r.convergence).c_str(), kDelaiVise * 1000, r.pireApres, r.correlation);
    std::printf("            fenêtres de 100 ms (dB sur le plancher) :");
    for (double v : r.fenetres)
        std::printf(" %+.0f", v);
    std::printf("\n");
}

Bilan passerLeCas(const Cas& c, const Son& bruit) {
    const Son h = reponsePiece(c.retard);
    const Son echo = convoluer(c.eux, h);
    const Son fond(bruit.begin(), bruit.begin() + long(c.eux.size()));
    const Son moi = somme({&echo, &fond});
    std::printf("\n%s (retard %.0f ms, %s)\n", c.nom.c_str(), c.retard * 1000,
                c.memoire ? ("mémoire à " + std::to_string(int(std::lround(*c.memoire * 1000))) + " ms").c_str()
                          : "sans mémoire");
    Bilan b;
    const Sortie qa = parQuorel(moi, c.eux, c.memoire), wa = parWebRTC(moi, c.eux, c.memoire);
    const Sortie sansEcho{fond, 0};
    for (std::size_t k = 0; k < c.debuts.size(); ++k) {
        const ResultatDebut rq = mesurer(qa, sansEcho, echo, c.debuts[k]);
        const ResultatDebut rw = mesurer(wa, sansEcho, echo, c.debuts[k]);
        // Tenu : sous la marge au délai visé au plus, et pas après WebRTC.
        const bool tenu = rq.convergence <= kDelaiVise + 1e-9 && rq.convergence <= rw.convergence + 1e-9;
        std::printf("  début %zu : quorel %s, webrtc %s : %s\n", k + 1, duree(rq.convergence).c_str(),
                    duree(rw.convergence).c_str(), oui(tenu));
        afficherDebut("quorel", rq);
        afficherDebut("webrtc", rw);
        b.pireConvergence = std::max(b.pireConvergence, rq.convergence);
        b.atteint = b.atteint && tenu;
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::printf(
        "Visé : à chaque début de parole des autres, l'écho sous plancher sans écho + %.0f dB au plus "
        "%.0f ms après, et jusqu'à sa fin, pas plus tard que WebRTC sur les mêmes trames ; la voix de "
        "l'utilisateur en double parole baissée de %.0f dB au plus.\n",
        kMargeDB, kDelaiVise * 1000, kBaisseVoixMaxDB);
    std::printf("Les autres à −20 dBFS, l'écho à −10 dB (40 ms), bruit du micro à −60 dBFS.\n");

    const Son bruit = bruitDeFond(echantillons(40), -60);
    const Son parole = paroleSynthetique(30, 3, 120, 1.0, -20);
    std::vector<Cas> cas;
    cas.push_back(casParPassages("Parole, retard inconnu", parole, 1.5, 3, 4));
    cas.push_back(casParPassages("Parole, retard connu", parole, 1.5, 3, 4));
    cas.back().memoire = 0.04;
    cas.push_back(casParPassages("Parole, retard changé", parole, 1.5, 3, 4));
    cas.back().memoire = 0.04;
    cas.back().retard = 0.12;
    cas.push_back(casParPassages("Son tenu", sonTenu(10, -20), 1.5, 4, 2));
    const Son espeak = paroleEspeak(QStringLiteral("Bonjour à tous, je vous propose de commencer par le point sur "
                                                      "le budget, puis nous verrons le calendrier de la rentrée. Qui "
                                                      "veut prendre la parole en premier ?"),
                                       -20);
    if (!espeak.empty())
        cas.push_back(casParPassages("Parole d'espeak-ng, retard inconnu", espeak, 1.5, 3, 3));
    else
        std::printf("(espeak-ng absent : pas de cas de parole dite)\n");

    bool atteint = true;
    double pire = 0;
    for (const Cas& c : cas) {
        const Bilan b = passerLeCas(c, bruit);
        atteint = atteint && b.atteint;
        pire = std::max(pire, b.pireConvergence);
    }

    // La double parole : les autres comme dans le premier cas ; l'utilisateur
    // parle pendant leurs troisième et quatrième passages.
    const Cas& c = cas[0];
    const Son h = reponsePiece(c.retard);
    const Son echo = convoluer(c.eux, h);
    const Son fond(bruit.begin(), bruit.begin() + long(c.eux.size()));
    const Son voixSeule = paroleSynthetique(40, 5, 200, 1.15, -25);
    Son voix(c.eux.size(), 0.0f);
    std::vector<Debut> passages;
    for (std::size_t k = 2; k < c.debuts.size(); ++k) {
        const Debut d{c.debuts[k].t + 0.5, c.debuts[k].t + 2.5};
        for (std::size_t i = echantillons(d.t); i < echantillons(d.fin); ++i)
            voix[i] = voixSeule[i];
        passages.push_back(d);
    }
    const Son moi = somme({&echo, &fond, &voix});
    const Son moiSansEcho = somme({&fond, &voix});
    const Son silence(c.eux.size(), 0.0f);
    std::printf("\nDouble parole (l'utilisateur à −25 dBFS pendant les passages 3 et 4 des autres)\n");
    const double q = voixGardeeDB(parQuorel(moi, c.eux, std::nullopt), voix, passages) -
                     voixGardeeDB(parQuorel(moiSansEcho, silence, std::nullopt), voix, passages);
    Sortie wa = parWebRTC(moi, c.eux, std::nullopt), w0 = parWebRTC(moiSansEcho, silence, std::nullopt);
    const double w = voixGardeeDB(wa, voix, passages) - voixGardeeDB(w0, voix, passages);
    std::printf("    voix de l'utilisateur : quorel %+.1f dB, webrtc %+.1f dB (contre la même voix sans les autres)\n",
                q, w);
    const bool voixGardee = q >= -kBaisseVoixMaxDB;

    std::printf("\nCible de convergence (chaque début sous %.0f ms et pas après WebRTC ; pire de quorel %s) : %s\n",
                kDelaiVise * 1000, duree(pire).c_str(), oui(atteint));
    std::printf("Cible de la voix en double parole (baisse ≤ %.0f dB, %.1f dB) : %s\n", kBaisseVoixMaxDB, -q,
                oui(voixGardee));
    std::printf("Cible : %s\n", oui(atteint && voixGardee));
    return 0;
}
