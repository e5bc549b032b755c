/*
 * Forwards the composers' dictation interface to the recorder, the engine and the sample reader,
 * keeping no state of its own; an opened recording goes back to the caller wrapped in a
 * `PriseReelle`.
 */
#include "Core/Dictee/ServiceDeDicteeReel.h"

#include "Core/Dictee/EnregistrementDeDictee.h"
#include "Core/Dictee/MoteurDeDictee.h"

namespace {

// Sole owner of the recording: destroying the handle destroys it. `e_` is dereferenced untested,
// so it must not be null.
class PriseReelle final : public PriseDeDictee {
public:
    explicit PriseReelle(std::unique_ptr<EnregistrementDeDictee> e) : e_(std::move(e)) {}
    void arreter() override { e_->arreter(); }
    QString fichier() const override { return e_->fichier(); }

private:
    std::unique_ptr<EnregistrementDeDictee> e_;
};

}  // namespace

ServiceDeDicteeReel& ServiceDeDicteeReel::partage() {
    static ServiceDeDicteeReel s;
    return s;
}

bool ServiceDeDicteeReel::surLAppareil() const {
    return MoteurDeDictee::surLAppareil();
}

QCoro::Task<> ServiceDeDicteeReel::preparer(bool nuage, QObject* appelant) {
    return MoteurDeDictee::preparer(nuage, appelant);
}

QCoro::Task<std::unique_ptr<PriseDeDictee>> ServiceDeDicteeReel::ouvrir(QObject* appelant,
                                                                       std::function<void()> surArret) {
    auto e = co_await EnregistrementDeDictee::ouvrir(appelant, std::move(surArret));
    co_return std::make_unique<PriseReelle>(std::move(e));
}

// Decodes the whole file just to count, and lets `RefusDeDictee` through when that fails; two
// seconds at 16 kHz give 32000.
qint64 ServiceDeDicteeReel::echantillons(const QString& fichier) {
    return qint64(AudioDeDictee::echantillons(fichier).size());
}

QCoro::Task<QString> ServiceDeDicteeReel::transcrire(QString fichier, bool nuage, ParLeServeur parLeServeur,
                                                     QObject* appelant) {
    return MoteurDeDictee::transcrire(std::move(fichier), nuage, std::move(parLeServeur), appelant);
}

void ServiceDeDicteeReel::effacer(const QString& fichier) {
    EnregistrementDeDictee::effacer(fichier);
}
