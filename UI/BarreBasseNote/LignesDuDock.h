#pragma once
// Les lignes du dock : la ligne d'état (marque, texte d'au plus trois lignes,
// remède), celles des alertes de captation et de la lecture des noms, la
// mention sous le dock, la ligne de méta, les points d'attente, et le petit
// bouton texte qu'elles partagent.

#include "Core/Captation/AlerteCaptation.h"
#include "Core/NoteBarre/DatesDeNote.h"
#include "Core/QuiParle/OptionQuiParle.h"
#include "UI/BarreBasseNote/Symboles.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class Texte;
namespace Plateforme {
class Echeance;
}

namespace BarreBasseNote {

// Un titre cliquable d'une ligne, jamais coupé.
class BoutonTexte final : public QAbstractButton {
    Q_OBJECT
public:
    BoutonTexte(const QString& titre, const QFont& police, Role role, QWidget* parent = nullptr);
    void definirRole(Role role);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QFont police_;
    Role role_;
};

// Le niveau d'une alerte : son symbole, sa teinte et son mot pour l'accessibilité.
enum class NiveauDAlerte { probleme, attention, information };
NiveauDAlerte niveauDe(Captation::AlerteCaptation::Cas cas);
Symbole symboleDe(NiveauDAlerte n);
Role teinteDe(NiveauDAlerte n);
QString motDe(NiveauDAlerte n);

// Une ligne d'état : la marque, le texte, un espace souple, le remède.
class LigneDEtat : public QWidget {
    Q_OBJECT
public:
    struct Marque {
        bool rouet = false;
        std::optional<Symbole> symbole;
        Role role = &Palette::destructif;
    };
    LigneDEtat(Marque marque, const QString& texte, std::optional<QString> action, std::function<void()> agir,
               Role teinte, double opaciteTeinte, QMargins marges, QWidget* parent = nullptr);
    BoutonTexte* bouton() const { return bouton_; }
    Texte* texte() const { return texte_; }
    QWidget* marque() const { return marque_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Texte* texte_;
    QWidget* marque_ = nullptr;
    BoutonTexte* bouton_ = nullptr;
    Role teinte_;
    double opacite_;
};

// La ligne d'état du dock : le rouet quand `travaille`, sinon l'octogone
// quand `probleme` ; teinte `destructif` à 0,14 pour un problème, `champ` sinon.
class LigneEtatDock final : public LigneDEtat {
    Q_OBJECT
public:
    LigneEtatDock(const QString& texte, bool travaille, bool probleme, std::optional<QString> action,
                  std::function<void()> agir, QWidget* parent = nullptr);
};

class LigneEtatCaptation final : public LigneDEtat {
    Q_OBJECT
public:
    LigneEtatCaptation(const Captation::AlerteCaptation& alerte, std::function<void(Captation::ActionAlerte)> agir,
                       QWidget* parent = nullptr);
};

// La ligne de la lecture des noms ; « Autoriser » quand l'autorisation manque.
class LigneEtatQuiParle final : public LigneDEtat {
    Q_OBJECT
public:
    LigneEtatQuiParle(const OptionQuiParle::Ligne& ligne, std::function<void()> autoriser, QWidget* parent = nullptr);
};

// La mention centrée sous le dock.
QWidget* mentionDuDock(const QString& texte, QWidget* parent = nullptr);

// Les morceaux de méta mis bout à bout, chacun dans la couleur de son ton.
class LigneMeta final : public QWidget {
    Q_OBJECT
public:
    LigneMeta(QList<NoteBarre::MorceauDeMeta> morceaux, double taille, QWidget* parent = nullptr);
    QString texte() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<NoteBarre::MorceauDeMeta> morceaux_;
    QFont police_;
};

// Trois points dont un s'allume tour à tour, toutes les 0,35 s.
class PointsDAttente final : public QWidget {
    Q_OBJECT
public:
    explicit PointsDAttente(QWidget* parent = nullptr);
    ~PointsDAttente() override;
    // Le point allumé à cet instant, aucun en mouvement réduit.
    static std::optional<int> pointAllume(const QDateTime& instant, bool sobre);
    std::optional<int> allume() const;
    QSize sizeHint() const override { return {18, 4}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void tic();
    std::unique_ptr<Plateforme::Echeance> tic_;
};

}  // namespace BarreBasseNote
