#pragma once
// L'horloge et toutes les attentes du programme passent par ici : le temps
// réel en production, un temps virtuel dans les tests (HorlogeVirtuelle).

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <cstdint>
#include <functional>
#include <memory>

namespace Plateforme {

// Une échéance programmée ; la détruire l'annule.
class Echeance {
public:
    virtual ~Echeance() = default;
};

class Horloge {
public:
    virtual ~Horloge() = default;

    // L'instant courant (horloge murale, UTC).
    virtual QDateTime maintenant() const = 0;
    // Millisecondes d'une horloge monotone, pour mesurer des durées ; elle
    // s'arrête pendant la veille de la machine.
    virtual qint64 monotoneMs() const = 0;
    // Millisecondes d'une horloge qui compte aussi le temps passé en veille.
    virtual qint64 continueMs() const = 0;
    // L'instant hôte en nanosecondes : l'horloge monotone du système, celle
    // qui date les tampons audio.
    virtual std::uint64_t hoteNs() const = 0;
    // Appelle `action` sur le fil de `contexte` après `ms` millisecondes,
    // sauf si l'échéance rendue est détruite avant ou si `contexte` a disparu.
    [[nodiscard]] virtual std::unique_ptr<Echeance> programmer(qint64 ms, QObject* contexte,
                                                               std::function<void()> action) = 0;
    // De même, mais les `ms` millisecondes comptent le temps passé en veille :
    // une échéance passée pendant la veille tombe au réveil.
    [[nodiscard]] virtual std::unique_ptr<Echeance> programmerEnContinu(qint64 ms, QObject* contexte,
                                                                        std::function<void()> action) = 0;

    // L'horloge du processus : la vraie tant qu'aucune autre n'est installée.
    static Horloge& courante();
    // Installe une autre horloge (les tests) ; nullptr remet la vraie.
    static void installer(Horloge* horloge);
};

// Les minuteries de Qt et l'horloge du système.
class HorlogeSysteme final : public Horloge {
public:
    // Jusque-là, une échéance tombe à l'instant dit, non à la milliseconde
    // d'après.
    static constexpr qint64 kEcheancePreciseMs = 10'000;

    QDateTime maintenant() const override;
    qint64 monotoneMs() const override;
    qint64 continueMs() const override;
    std::uint64_t hoteNs() const override;
    std::unique_ptr<Echeance> programmer(qint64 ms, QObject* contexte, std::function<void()> action) override;
    std::unique_ptr<Echeance> programmerEnContinu(qint64 ms, QObject* contexte, std::function<void()> action) override;
};

// Un temps qui n'avance que sur demande : `avancer` exécute, dans l'ordre,
// les échéances atteintes ; `dormir` figure une veille de la machine.
class HorlogeVirtuelle final : public Horloge {
public:
    explicit HorlogeVirtuelle(QDateTime depart = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
    ~HorlogeVirtuelle() override;

    QDateTime maintenant() const override;
    qint64 monotoneMs() const override;
    // Le temps écoulé, veilles comprises.
    qint64 continueMs() const override;
    // `hoteDepart` plus le temps écoulé.
    std::uint64_t hoteNs() const override;
    std::unique_ptr<Echeance> programmer(qint64 ms, QObject* contexte, std::function<void()> action) override;
    std::unique_ptr<Echeance> programmerEnContinu(qint64 ms, QObject* contexte, std::function<void()> action) override;

    static constexpr std::uint64_t hoteDepart = 1'000'000'000'000ULL;

    void avancer(qint64 ms);
    // Une veille de `ms` millisecondes : l'heure murale et l'horloge continue
    // avancent, l'horloge monotone non ; au réveil, les échéances continues
    // atteintes tombent, dans l'ordre.
    void dormir(qint64 ms);
    int enAttente() const;
    // Une attente tombe-t-elle exactement dans `ms` millisecondes ?
    bool echeanceDans(qint64 ms) const;

    struct Etat;

private:
    std::shared_ptr<Etat> etat_;
};

}  // namespace Plateforme
