#pragma once
// Le cadre des écrans racines des destinations de la fenêtre principale.
// Dans la colonne de détail : l'en-tête d'écran au-dessus du contenu qui
// défile, avec les actions et la commande flottante (en forme de barre).
// Ailleurs (disposition compacte) : un grand titre qui part avec le contenu,
// une barre compacte qui paraît en fondu à mesure qu'on défile, et la
// commande qui flotte au-dessus du bas de l'écran.
//
// Aussi : le suivi du défilement et de la fin d'un fil, et le signalement
// d'un fil ouvert dans la disposition compacte.

#include "EnteteEcran.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class BarreCompacte;
class QAbstractScrollArea;
class QScrollArea;
class QVBoxLayout;
class Texte;

namespace Defilement {
// L'opacité de la barre compacte : 0 jusqu'à 34 points, 1 dès 54.
double compacte(double decalage);
// Le décalage rapporté : jamais négatif.
double rapporte(double decalage);
// La fin du contenu est à 40 points au plus du bas de la zone visible.
bool finEnVue(double decalage, double hauteurVisible, double hauteurContenu);
// Par l'ancre de fin (sa position sous le haut de la zone) ; rien sans hauteur visible.
std::optional<bool> finEnVueParAncre(double ancre, double hauteurVisible);
}  // namespace Defilement

// Rapporte le décalage vertical d'une zone qui défile à chaque changement.
class SuivreLeDefilement final : public QObject {
    Q_OBJECT
public:
    SuivreLeDefilement(QAbstractScrollArea* zone, std::function<void(double)> quand);

private:
    std::function<void(double)> quand_;
};

// Rapporte, à chaque changement, si la fin d'un fil est en vue.
class SuivreLeBasDuFil final : public QObject {
    Q_OBJECT
public:
    SuivreLeBasDuFil(QAbstractScrollArea* zone, std::function<void(bool)> quand);
    std::optional<bool> dernier() const { return dernier_; }
    void relire();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QAbstractScrollArea* zone_;
    std::function<void(bool)> quand_;
    std::optional<bool> dernier_;
};

// Le repère posé après le dernier élément d'un fil : une bande transparente d'un point.
class AncreDeFin final : public QWidget {
    Q_OBJECT
public:
    explicit AncreDeFin(QWidget* parent = nullptr);
};

// Un fil ouvert au téléphone : une vue le signale, l'incrustation des annonces
// lit la combinaison (un seul vrai suffit).
namespace FilOuvertAuTelephone {
void signaler(QWidget* vue, bool filOuvert);
bool combine(const QWidget* racine);
}  // namespace FilOuvertAuTelephone

class EcranRacineFlottant final : public QWidget {
    Q_OBJECT
public:
    // `actions`, `flottant`, `ornement` : facultatifs, possédés par l'écran.
    EcranRacineFlottant(QString titre, std::optional<QString> aide, TirerPourRafraichir::Action rafraichir,
                        double reserveBasse, QWidget* ornement, QWidget* actions, QWidget* flottant, QWidget* contenu,
                        QWidget* parent = nullptr);

    bool enDetail() const { return enDetail_; }
    double decalage() const { return decalage_; }
    double compacte() const { return Defilement::compacte(decalage_); }
    EnteteEcran* entete() const { return entete_; }
    // Bâtie à la première disposition compacte (ou à cette demande).
    BarreCompacte* barreCompacte() const;
    QWidget* grandTitre() const { return grandTitre_; }
    Texte* titreGrand() const { return titreGrand_; }
    QScrollArea* defilement() const { return defilement_; }
    QWidget* flottant() const { return flottant_; }
    TirerPourRafraichir* rafraichissement() const { return rafraichir_; }
    static constexpr double largeurLisible = 768;
    // Le titre de la disposition compacte (grand titre et barre compacte) ;
    // l'en-tête de la colonne de détail garde le sien.
    void definirTitreCompact(const QString& titre);
    const QString& titreCompact() const { return titreCompact_; }

    // En détail : la colonne tient au plus `largeur` (marges de l'écran
    // comprises), centrée, sans gouttière ni bande du haut ; l'écran pose ses marges.
    void definirColonneDuDetail(double largeur);
    // En détail : `pied` flotte au bas de la zone, le contenu défile dessous et
    // s'efface sur sa hauteur ; le bas de la colonne garde au moins
    // `margeBasse` points, et jamais moins que la hauteur du pied.
    void definirPiedDuDetail(QWidget* pied, double margeBasse);
    QWidget* piedDuDetail() const { return pied_; }
    QWidget* fonduDuPied() const { return fondu_; }
    // La place laissée sous le contenu (la réserve du bas).
    int reserveDuBas() const;
    QWidget* bandeFlottante() const { return porteFlottant_; }
    // Le halo de l'ombre d'une pièce flottante, qui reste dans la bande découpée.
    static constexpr int haloDuFlottant = 20;

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void presenter(bool enDetail);
    // En compacte, sans en-tête dans la barre : la fenêtre prend le titre de l'écran montré.
    void titrerLaFenetre();
    void representer();
    void placerSurcouches();
    void ajusterGrandTitre();
    QString titre_;
    QString titreCompact_;
    std::optional<QString> aide_;
    double reserveBasse_;
    QPointer<QWidget> ornement_;
    QPointer<QWidget> actions_;
    QPointer<QWidget> flottant_;
    QWidget* contenu_;
    bool enDetail_ = false;
    bool presente_ = false;
    double decalage_ = 0;
    QVBoxLayout* racine_;
    QWidget* corps_;
    QScrollArea* defilement_;
    QVBoxLayout* colonne_;
    EnteteEcran* entete_ = nullptr;
    QWidget* porteActions_ = nullptr;
    mutable BarreCompacte* barre_ = nullptr;
    QWidget* grandTitre_ = nullptr;
    Texte* titreGrand_ = nullptr;
    QWidget* bande_ = nullptr;
    QWidget* reserve_ = nullptr;
    QWidget* porteFlottant_ = nullptr;
    // La bande du bas ne prend les clics que sur les pièces de la commande
    // flottante : ce qui défile dessous, à côté d'elles, reste cliquable.
    void decouperLeFlottant();
    TirerPourRafraichir* rafraichir_;
    QWidget* porteColonne_ = nullptr;
    std::optional<double> colonneDuDetail_;
    QPointer<QWidget> pied_;
    double margeBasseDuPied_ = 0;
    QWidget* fondu_ = nullptr;
    void placerLePied();
};
