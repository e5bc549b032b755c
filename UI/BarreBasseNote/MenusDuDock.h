#pragma once
// Les menus du dock : la langue parlée, le micro, la source de captation
// (avec les applications, le micro, les paroles coupées, les détails de
// captation, l'état de la lecture des noms et sa proposition), et la liste
// des trois sources du panneau des réglages.

#include "Core/QuiParle/OptionQuiParle.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/Composants/Liaison.h"
#include "UI/Composants/VoletDeMenu.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace BarreBasseNote {

// Les trois sources, dans leur ordre, et leurs descriptions.
const QList<Captation::SourceCaptation>& sources();
QString descriptionDe(Captation::SourceCaptation source);

// La langue en préparation : la première langue dont l'id est `langueEnPreparation`.
std::optional<LangueDuDock> langueEnPreparation(const ValeursEnregistreur& v);
QString texteDuMenuLangue(const ValeursEnregistreur& v);
ElementsMenu elementsLangue(ModeleEnregistreur& modele);
ElementsMenu elementsMicro(ModeleEnregistreur& modele);

// Ce que le menu de la source lit de la lecture des noms.
struct LectureDuMenu {
    EtatQuiParle etat;
    std::optional<OptionQuiParle::Proposition> proposition;
    std::function<void(OptionQuiParle::Proposition)> proposer;
};
std::vector<Captation::IdentiteApplication> auMicro(const ValeursEnregistreur& v);
ElementsMenu elementsSource(ModeleEnregistreur& modele, const LectureDuMenu& lecture);

// Le libellé nu : un rouet (facultatif), le texte, le chevron bas.
// Rend le texte tel qu'il est peint (coupé d'une ellipse quand il ne tient pas).
QString dessinerLibelleNu(QPainter& p, const QRectF& cadre, const QWidget* vue, const QString& texte, bool enAttente);
QSize tailleDuLibelleNu(const QString& texte, bool enAttente);

// Le menu de la langue : libellé nu (`nu`) ou champ en capsule.
VoletDeMenu* menuLangue(ModeleEnregistreur& modele, bool nu, QWidget* parent = nullptr);
VoletDeMenu* menuSource(ModeleEnregistreur& modele, std::function<LectureDuMenu()> lecture, QWidget* parent = nullptr);

// Le titre et la description de la confirmation de la lecture des noms.
QString titreConfirmationLecture();
QString descriptionConfirmationLecture();

// La proposition de la lecture des noms : « autoriser » demande l'accord tout
// de suite ; « activer » présente d'abord la confirmation, qui pose le
// réglage, demande l'accord et reprend la lecture.
class PropositionDeLecture final : public QObject {
    Q_OBJECT
public:
    PropositionDeLecture(QWidget* vue, std::function<void()> demanderLAccord,
                         std::function<void(QList<OptionQuiParle::Geste>)> appliquer);
    void proposer(OptionQuiParle::Proposition proposition);
    bool confirmationPresentee() const { return confirmerLaLecture_.valeur(); }
    // Ce que fait le bouton « Activer et autoriser ».
    void confirmer();

private:
    Liaison<bool> confirmerLaLecture_;
    std::function<void()> demander_;
    std::function<void(QList<OptionQuiParle::Geste>)> appliquer_;
};

// Les choix du micro en cases : « Automatique » puis un micro par entrée ;
// décocher ne fait rien.
class ChoixDuMicro final : public QWidget {
    Q_OBJECT
public:
    explicit ChoixDuMicro(ModeleEnregistreur& modele, QWidget* parent = nullptr);
    QList<QAbstractButton*> cases() const { return cases_; }

private:
    void construire();
    QPointer<ModeleEnregistreur> modele_;
    QList<QAbstractButton*> cases_;
};

// Le volet du micro que l'enregistreur demande (`choixMicroDemande`), sous la vue ancrée.
class AncreDuChoixDuMicro final : public QObject {
    Q_OBJECT
public:
    AncreDuChoixDuMicro(QWidget* ancre, ModeleEnregistreur& modele);
    bool ouvert() const { return volet_ && volet_->isVisible(); }

private:
    void suivre();
    QPointer<QWidget> ancre_;
    QPointer<ModeleEnregistreur> modele_;
    QPointer<QWidget> volet_;
};

// Les trois sources en rangées ; appuyer sur une rangée l'écrit.
class ListeSources final : public QWidget {
    Q_OBJECT
public:
    ListeSources(Captation::SourceCaptation source, std::vector<Captation::IdentiteApplication> suivies,
                 std::function<void(Captation::SourceCaptation)> ecrire, QWidget* parent = nullptr);
    void definir(Captation::SourceCaptation source, std::vector<Captation::IdentiteApplication> suivies);
    QList<QAbstractButton*> rangees() const { return rangees_; }
    Captation::SourceCaptation source() const { return source_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Captation::SourceCaptation source_;
    std::vector<Captation::IdentiteApplication> suivies_;
    QList<QAbstractButton*> rangees_;
};

}  // namespace BarreBasseNote
