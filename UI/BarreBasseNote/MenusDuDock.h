#pragma once
// Les menus du dock : la langue parlée, le micro, la source de captation
// (avec les applications, le micro, les paroles coupées, les détails de
// captation, l'état de la lecture des noms et sa proposition), et la liste
// des trois sources du panneau des réglages.

#include "Core/QuiParle/OptionQuiParle.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/Composants/VoletDeMenu.h"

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
void dessinerLibelleNu(QPainter& p, const QRectF& cadre, const QWidget* vue, const QString& texte, bool enAttente);
QSize tailleDuLibelleNu(const QString& texte, bool enAttente);

// Le menu de la langue : libellé nu (`nu`) ou champ en capsule.
VoletDeMenu* menuLangue(ModeleEnregistreur& modele, bool nu, QWidget* parent = nullptr);
VoletDeMenu* menuSource(ModeleEnregistreur& modele, std::function<LectureDuMenu()> lecture, QWidget* parent = nullptr);

// Le titre et la description de la confirmation de la lecture des noms.
QString titreConfirmationLecture();
QString descriptionConfirmationLecture();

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
