#pragma once
// La mémoire des couplages appris, par paire micro / sortie. Celle des
// réglages locaux garde, sous "quorel.captation.couplages", un dictionnaire
// "micro|sortie" → octets JSON d'un CouplageMemorise ; rien n'en est retiré.

#include "Core/Captation/Couplage.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>

#include <mutex>
#include <optional>

class Defauts;

namespace Captation {

struct CouplageMemorise {
    double delai = 0;
    float gain = 0;
    std::optional<float> puissance;
    QDateTime date;

    bool operator==(const CouplageMemorise&) const = default;

    // Un objet JSON "delai", "gain", "puissance" (omise quand absente), "date"
    // (secondes depuis le 1er janvier 2001, UTC).
    QByteArray encoder() const;
    static std::optional<CouplageMemorise> decoder(const QByteArray& json);
};

class MemoireCouplage {
public:
    virtual ~MemoireCouplage() = default;
    virtual std::optional<CouplageMemorise> lire(const CoupleAppareils& couple) = 0;
    virtual void ecrire(const CoupleAppareils& couple, const CouplageMemorise& couplage) = 0;
};

class MemoireCouplageDefaults final : public MemoireCouplage {
public:
    static inline const QString kCle = QStringLiteral("quorel.captation.couplages");

    explicit MemoireCouplageDefaults(Defauts& defauts);

    // Rien pour une entrée absente, étrangère, illisible ou de plus de 30 jours.
    std::optional<CouplageMemorise> lire(const CoupleAppareils& couple) override;
    void ecrire(const CoupleAppareils& couple, const CouplageMemorise& couplage) override;

private:
    Defauts& defauts_;
    std::mutex verrou_;
};

}  // namespace Captation
