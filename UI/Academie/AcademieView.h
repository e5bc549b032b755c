/*
 * The two inner screens know nothing of `AcademieView`: each receives at construction an `ouvrir`
 * callback through which it can ask for another video. `AcademieView` keeps the current choice in
 * `videoOuverte_`, and the widgets in `liste_` and `lecteur_`, which are weak pointers. All three
 * classes hold the `Session` by reference, so the session has to outlive them.
 */
#pragma once
// L'écran « Académie » : la liste des parcours et de leurs vidéos
// (`ListeAcademie`), ou la page d'une vidéo (`LecteurAcademie`) qui la
// remplace sur place. Tout vient du service ; chaque vidéo ouverte a sa page
// et son modèle neufs.

#include "Core/Academie/ModeleDuLecteur.h"
#include "Core/Chargement.h"
#include "Core/Modeles/VuesServies/VueAcademie.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BadgeDEtat;
class BarreAcademie;
class BoutonAcademie;
class ChargeDe_VueAcademie;
class Charge;
class EnteteEcran;
class PageAcademie;
class QAbstractButton;
class QVBoxLayout;
class Session;

namespace Academie {
// Les rangées de la grille d'un parcours : par deux, dans l'ordre servi.
QList<QList<CarteDeVideoAcademie>> rangees(const QList<CarteDeVideoAcademie>& videos);
}  // namespace Academie

class ListeAcademie final : public QWidget {
    Q_OBJECT
public:
    ListeAcademie(Session& session, std::function<void(const QString&)> ouvrir, QWidget* parent = nullptr);
    const Chargement<VueAcademie>& etat() const { return etat_; }
    // Lit l'académie ; la réponse la plus récente l'emporte.
    QCoro::Task<> charger();

protected:
    void showEvent(QShowEvent*) override;

private:
    void montrer();
    QWidget* contenu(const VueAcademie& a);

    Session& session_;
    std::function<void(const QString&)> ouvrir_;
    // Starts as loading, so `etat()` can be read before `charger()` has brought anything.
    Chargement<VueAcademie> etat_ = Chargement<VueAcademie>::enCours();
    PageAcademie* page_;
    Charge* charge_;
    quint64 generation_ = 0;
};

class LecteurAcademie final : public QWidget {
    Q_OBJECT
public:
    // `ouvrir` takes an optional here, unlike the list's: the page can name another video, or none
    // at all.
    LecteurAcademie(Session& session, QString videoId, std::function<void(std::optional<QString>)> ouvrir,
                    QWidget* parent = nullptr);
    ~LecteurAcademie() override;
    // Dereferences without a test: `modele_` has no initialiser here, so the constructor has to
    // set it before this is called.
    ModeleDuLecteur& modele() const { return *modele_; }
    const QString& videoId() const { return videoId_; }
    QAbstractButton* enteteDeTranscription() const { return enteteTranscription_; }
    bool transcriptionOuverte() const { return transcriptionOuverte_; }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void construire();
    void mettreAJour();
    QWidget* blocDuLecteur(const VueVideoAcademie& v);
    QWidget* transcription(const VueVideoAcademie& v);
    void basculerTranscription();

    Session& session_;
    QString videoId_;
    std::function<void(std::optional<QString>)> ouvrir_;
    ModeleDuLecteur* modele_;
    PageAcademie* page_;
    int casMontre_ = -1;
    bool avecLecteur_ = false;
    // The pointers below start null, so code that may run before they are filled has to test them;
    // `enteteDeTranscription()` can return null for the same reason.
    BadgeDEtat* badge_ = nullptr;
    BarreAcademie* barre_ = nullptr;
    QWidget* navigation_ = nullptr;
    // Weak, unlike its neighbours: it turns null by itself when the widget is destroyed.
    QPointer<QWidget> voile_;
    QAbstractButton* enteteTranscription_ = nullptr;
    QWidget* texteTranscription_ = nullptr;
    bool transcriptionOuverte_ = false;
};

class AcademieView final : public QWidget {
    Q_OBJECT
public:
    explicit AcademieView(Session& session, bool enDetail = true, QWidget* parent = nullptr);
    const std::optional<QString>& videoOuverte() const { return videoOuverte_; }
    void ouvrir(std::optional<QString> videoId);
    // Null when no list exists, as `lecteur()` is when no video page does; test both before use.
    ListeAcademie* liste() const { return liste_; }
    LecteurAcademie* lecteur() const { return lecteur_; }

private:
    void poserEntete();

    Session& session_;
    bool enDetail_;
    std::optional<QString> videoOuverte_;
    QVBoxLayout* pile_;
    QPointer<EnteteEcran> entete_;
    QPointer<ListeAcademie> liste_;
    QPointer<LecteurAcademie> lecteur_;
};
