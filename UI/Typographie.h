#pragma once
// Les faces du texte : la face du système à une taille qui suit le réglage de
// taille du texte du bureau jusqu'à un plafond, la face des titres, la petite
// étiquette, et la ligne qui passe en colonne quand la largeur manque.

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

namespace Typographie {

enum class Dessin { defaut, chasseFixe };

// L'échelle du texte (100 à la taille normale), tirée de la résolution
// logique du bureau ; les tests la fixent.
double echelle();
void definirEchelle(std::optional<double> echelle);
// Le facteur de taille du texte que donne le bureau (1 : normal) ; il prend
// le pas sur la résolution logique.
void definirFacteurDuBureau(std::optional<double> facteur);
// Vrai aux tailles d'accessibilité (au-delà de 135 % de la taille normale).
bool tailleAccessible();

int poidsQt(QFont::Weight poids);

QFont texte(double taille, QFont::Weight poids, Dessin dessin = Dessin::defaut, double plafond = 3.5);
// La taille obtenue, en pixels, avant arrondi.
double tailleDe(double taille, double plafond);
QFont titraille(double taille);
// Le resserrement des titres, en pixels (négatif).
double interlettrageTitre(double taille);
QFont etiquette();
int lignes(int normal);

}  // namespace Typographie

// Une rangée d'enfants qui passe en colonne alignée à gauche quand sa
// largeur ne suffit plus.
class LigneAdaptative final : public QWidget {
    Q_OBJECT
public:
    LigneAdaptative(double espaceH, double espaceV, QWidget* parent = nullptr);
    void ajouter(QWidget* enfant);
    bool enColonne() const { return colonne_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int largeurIdeale() const;
    void disposer();
    double espaceH_;
    double espaceV_;
    QList<QWidget*> enfants_;
    bool colonne_ = false;
};
