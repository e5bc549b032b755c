#pragma once
// Les vues des aperçus préparés par le service : une feuille de classeur en
// grille (`TableauApercu`), une diapositive en carte (`Diapositive`), et le
// texte d'un fichier dans une carte, que l'aperçu d'un fichier joint de
// l'éditeur montre aussi.

#include "Core/Apparence/ThemeServi.h"
#include "Core/Modeles/Models/GeneratedFile.h"

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

class QScrollArea;

// Une cellule de la grille : une ligne au plus, 140 points de large, le
// texte au bord droit quand `aDroite`, 10 points de marge de chaque côté et
// 7 dessus et dessous.
class CelluleDApercu final : public QWidget {
    Q_OBJECT
public:
    static constexpr int largeurTexte = 140;
    CelluleDApercu(QString texte, QFont police, std::optional<Role> role, bool aDroite, QWidget* parent = nullptr);
    const QString& texte() const { return texte_; }
    bool aDroite() const { return aDroite_; }
    // Le texte tel qu'il tient sur sa ligne.
    QString texteMontre() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString texte_;
    std::optional<Role> role_;
    bool aDroite_;
};

class TableauApercu final : public QWidget {
    Q_OBJECT
public:
    static constexpr int hauteurMax = 360;
    explicit TableauApercu(FeuilleApercu feuille, QWidget* parent = nullptr);
    // « N ligne », « N lignes » à partir de deux.
    static QString compte(qint64 totalRows);
    const FeuilleApercu& feuille() const { return feuille_; }
    QScrollArea* grille() const { return grille_; }
    // Les rangées de cellules : les titres d'abord, puis chaque ligne servie.
    QList<QList<CelluleDApercu*>> rangees() const { return rangees_; }

private:
    FeuilleApercu feuille_;
    QScrollArea* grille_;
    QList<QList<CelluleDApercu*>> rangees_;
};

class Texte;

class Diapositive final : public QWidget {
    Q_OBJECT
public:
    Diapositive(int numero, DiapoApercu diapo, QWidget* parent = nullptr);
    Texte* etiquette() const { return etiquette_; }
    Texte* titre() const { return titre_; }
    QList<Texte*> lignes() const { return lignes_; }
    Texte* notes() const { return notes_; }

private:
    Texte* etiquette_;
    Texte* titre_ = nullptr;
    QList<Texte*> lignes_;
    Texte* notes_ = nullptr;
};

namespace ContenusDApercu {
// Le texte d'un fichier dans une carte (rembourrage 14) : proportionnel en
// 14 quand `langage` vaut exactement "plain", à chasse fixe en 13 sinon ;
// interligne 3, sélectionnable. Le texte est l'enfant nommé "texte".
QWidget* carteDeTexte(const QString& texte, const QString& langage, QWidget* parent = nullptr);
}  // namespace ContenusDApercu
