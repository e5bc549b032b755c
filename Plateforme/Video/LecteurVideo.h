#pragma once
// Le lecteur d'une vidéo servie : lire, mettre en pause, aller à une position,
// et ce qu'il en dit (média chargé, lecture en cours ou non, fin du média).
// Le vrai lecteur (LecteurVideoQt.h) vit dans un module chargé après la
// première image et pose sa fabrique ici ; sans elle, aucun lecteur.

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Plateforme {

class LecteurVideo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // La position en secondes ; pas un nombre quand elle est inconnue.
    virtual double position() const = 0;
    // La durée du média en secondes, quand il la connaît.
    virtual std::optional<double> duree() const = 0;
    // Vrai pendant la lecture.
    virtual bool joue() const = 0;
    virtual void lire() = 0;
    virtual void pause() = 0;
    virtual void chercher(double secondes) = 0;
    // La surface de l'image, à poser dans une page (aucune pour une doublure).
    virtual QWidget* vue() { return nullptr; }

signals:
    // Le média est chargé : une position peut être demandée.
    void pret();
    void lectureChangee(bool joue);
    void fin();
};

using FabriqueDeLecteur = std::function<std::unique_ptr<LecteurVideo>(const QUrl& adresse)>;

namespace LecteursVideo {
void definirFabrique(FabriqueDeLecteur fabrique);
bool disponible();
// Un lecteur pour cette adresse ; aucun sans fabrique.
std::unique_ptr<LecteurVideo> creer(const QUrl& adresse);
}  // namespace LecteursVideo

// Un lecteur en mémoire : la position, la durée et la lecture posées à la main.
class LecteurVideoDouble final : public LecteurVideo {
    Q_OBJECT
public:
    explicit LecteurVideoDouble(QUrl adresse, QObject* parent = nullptr)
        : LecteurVideo(parent), adresse_(std::move(adresse)) {}
    double position() const override { return position_; }
    std::optional<double> duree() const override { return duree_; }
    bool joue() const override { return joue_; }
    void lire() override;
    void pause() override;
    void chercher(double secondes) override;

    const QUrl& adresse() const { return adresse_; }
    const QList<double>& recherches() const { return recherches_; }
    int pauses() const { return pauses_; }
    void poserPosition(double secondes) { position_ = secondes; }
    void poserDuree(std::optional<double> secondes) { duree_ = secondes; }
    void devenirPret() { emit pret(); }
    void terminer();

private:
    QUrl adresse_;
    double position_ = 0;
    std::optional<double> duree_;
    bool joue_ = false;
    QList<double> recherches_;
    int pauses_ = 0;
};

}  // namespace Plateforme
