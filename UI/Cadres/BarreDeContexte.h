#pragma once
// Les pièces de la barre de la fenêtre : le titre modifiable sur place, le
// fil d'Ariane avec ses maillons et sa colonne, le bouton et la pastille de
// barre, la rangée des commandes d'un écran, la sonde qui mesure la place
// d'une vue dans sa fenêtre, l'aide (infobulle) et les annonces d'un
// nouveau titre ou d'une nouvelle icône de note.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Apparence/Picto.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class Rouet;
class Texte;
class VoletDeMenu;

// Un maillon du fil d'Ariane ; avec une action, un bouton.
struct Miette {
    QString libelle;
    std::function<void()> action;
};

// Une colonne qui prend part à la mise en page du fil. Le contenu est prêté :
// il revient à son parent d'avant (son propriétaire) quand le fil se défait.
struct ColonneDeBarre {
    std::optional<double> bord;
    QPointer<QWidget> contenu;
};

namespace NotesAnnoncees {
inline const QString renommer = QStringLiteral("quorel.renommerNote");
inline const QString icone = QStringLiteral("quorel.iconeNote");
// "quorel.iconeNote" pour la note, avec "icone" quand elle en a une, rien sinon.
void posterIcone(const std::optional<QString>& icone, const QString& noteId);
}  // namespace NotesAnnoncees

namespace Aide {
// L'infobulle d'une vue, seulement quand le texte est là et non vide.
void poser(QWidget* vue, const std::optional<QString>& texte);
}  // namespace Aide

// Rapporte, au tour suivant, le rectangle de sa vue dans sa fenêtre chaque
// fois qu'il change : après une mise en page, un déplacement, un
// redimensionnement de la fenêtre, et 0,35 s après la pose. Rien tant que la
// vue n'est pas montrée. Elle ne prend aucun clic (ce n'est pas une vue).
class SondeDeFenetre final : public QObject {
    Q_OBJECT
public:
    SondeDeFenetre(QWidget* vue, std::function<void(const QRectF&)> mesure);
    void definirMesure(std::function<void(const QRectF&)> mesure);
    void rapporter();
    const std::optional<QRectF>& dernier() const { return dernier_; }
    static constexpr qint64 relectureMs = 350;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void suivreLaFenetre();
    QWidget* vue_;
    std::function<void(const QRectF&)> mesure_;
    std::optional<QRectF> dernier_;
    QPointer<QWidget> fenetre_;
    std::unique_ptr<Plateforme::Echeance> relecture_;
};

// Le titre de la barre : du texte seul, ou, avec `renommer`, un bouton qui
// ouvre un champ sur place (Entrée ou la perte du focus valident, Échap renonce).
class TitreDeBarre final : public QWidget {
    Q_OBJECT
public:
    TitreDeBarre(QString titre, std::optional<QString> aide, std::function<void(const QString&)> renommer,
                 QWidget* parent = nullptr);
    ~TitreDeBarre() override;

    static QString infobulle(const std::optional<QString>& aide, bool renommable);
    std::optional<QString> infobulle() const;
    bool modifiable() const { return bool(renommer_); }
    bool enEdition() const { return edition_; }
    bool survole() const { return survole_; }
    bool aEuLeFocus() const { return aEuLeFocus_; }
    // Le titre montré : celui écrit ici tant que l'écran n'a pas changé le sien.
    QString texteAffiche() const { return ecrit_ ? *ecrit_ : titre_; }
    const QString& brouillon() const { return brouillon_; }
    QLineEdit* champ() const { return champ_; }
    QAbstractButton* bouton() const { return bouton_; }
    // Le titre en lecture seule (aucun quand il se renomme).
    QWidget* texte() const { return texte_; }
    // La largeur du champ d'un brouillon : 80 points au moins, 14 de plus, les retraits.
    static double largeurDuChamp(const QString& brouillon);

    void definirTitre(QString titre);
    void commencer();
    void valider();
    void renoncer();
    static constexpr qint64 delaiDuFocus = 60;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void montrer();
    QString titre_;
    std::optional<QString> aide_;
    std::function<void(const QString&)> renommer_;
    bool edition_ = false;
    QString brouillon_;
    std::optional<QString> ecrit_;
    bool survole_ = false;
    bool aEuLeFocus_ = false;
    QHBoxLayout* rangee_;
    QAbstractButton* bouton_ = nullptr;
    QWidget* texte_ = nullptr;
    QLineEdit* champ_ = nullptr;
    std::unique_ptr<Plateforme::Echeance> focus_;
};

// Le fil d'Ariane de la barre : la colonne facultative, puis les maillons,
// le glyphe et le titre (384 points au plus).
class FilDeContexte final : public QWidget {
    Q_OBJECT
public:
    FilDeContexte(const QList<Miette>& fil, QString titre, std::optional<QString> glyphe, std::optional<QString> aide,
                  std::function<void(const QString&)> renommer, std::optional<ColonneDeBarre> colonne,
                  QWidget* parent = nullptr);
    ~FilDeContexte() override;
    TitreDeBarre* titre() const { return titre_; }
    const std::optional<double>& origine() const { return origine_; }
    QWidget* colonne() const { return colonne_; }
    QList<QWidget*> miettes() const { return miettes_; }
    // La largeur de la colonne : bord − origine − 8, jamais négative ; 0 sans l'un des deux.
    static double largeurDeColonne(std::optional<double> bord, std::optional<double> origine);
    // L'origine après un rapport : gardée tant qu'il ne s'en écarte pas de plus d'un demi-point.
    static std::optional<double> origineApres(std::optional<double> origine, double x);
    void recevoirOrigine(double x);
    // Le bord de la colonne a bougé (la poignée de l'écran) : la colonne suit, sans tout refaire.
    void definirBord(std::optional<double> bord);
    const std::optional<double>& bord() const { return bord_; }
    // Rend le contenu prêté à son propriétaire, caché ; sans propriétaire, il reste et part avec le fil.
    void rendreLaColonne();
    static constexpr double titreMax = 384;

private:
    void ajusterLaColonne();
    TitreDeBarre* titre_;
    QPointer<QWidget> contenu_;
    QPointer<QWidget> proprietaire_;
    std::optional<double> bord_;
    std::optional<double> origine_;
    QWidget* colonne_ = nullptr;
    QList<QWidget*> miettes_;
    SondeDeFenetre* sonde_;
};

// Un maillon parent : un bouton qui revient à lui, ou du texte seul.
class MietteParente final : public QAbstractButton {
    Q_OBJECT
public:
    explicit MietteParente(Miette miette, QWidget* parent = nullptr);
    bool survole() const { return survole_; }
    QColor couleur() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    Miette miette_;
    bool survole_ = false;
};

// Le bouton à pictogramme de la barre (28 points) ; `libelle` en aide. Occupé, un rouet et plus de clic.
class BoutonDeBarre final : public QWidget {
    Q_OBJECT
public:
    BoutonDeBarre(Picto picto, QString libelle, bool enCours, std::function<void()> action, QWidget* parent = nullptr);
    QAbstractButton* bouton() const { return bouton_; }
    Rouet* rouet() const { return rouet_; }
    static constexpr int cote = 28;

private:
    QAbstractButton* bouton_;
    Rouet* rouet_ = nullptr;
};

// La pastille de barre : une capsule qui ouvre un menu.
class PastilleDeBarre final : public QWidget {
    Q_OBJECT
public:
    // `icone` dessine dans un carré de 14 points, quand elle est donnée.
    PastilleDeBarre(std::function<void(QPainter&, const QRectF&)> icone, QString libelle,
                    std::function<ElementsMenu()> elements, QWidget* parent = nullptr);
    VoletDeMenu* menu() const { return menu_; }
    const QString& libelle() const { return libelle_; }
    // Un autre libellé : la capsule prend sa largeur, le menu reste tel quel.
    void definirLibelle(const QString& libelle);
    static QSize taille(bool avecIcone, const QString& libelle);

private:
    bool avecIcone_;
    QString libelle_;
    VoletDeMenu* menu_;
};

// La rangée des commandes qu'un écran met dans la barre (8 points entre
// elles, 28 de haut, 8 de marge au bout) ; dessous, `dansBarreDeFenetre` et
// `commandeDansLaBarre` sont vrais. Sans condition remplie, rien n'est fait.
QWidget* actionsDeContexte(QWidget* vue, const QList<QWidget*>& commandes);
QWidget* actionsDeContexte(bool si, QWidget* vue, const QList<QWidget*>& commandes);
