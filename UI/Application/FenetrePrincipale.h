#pragma once
// La fenêtre principale vue de partout : la trouver, la montrer (ou la
// rouvrir), l'ajuster à l'écran à sa première apparition, et donner son titre
// à la fenêtre qui accueille une vue.

#include <QtCore/QMargins>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

namespace FenetrePrincipale {

inline const QString identifiant = QStringLiteral("principale");
// Le titre de la fenêtre principale tant qu'aucun écran à en-tête ne la titre (la connexion et ses étapes).
inline const QString titreDuProgramme = QStringLiteral("Quorel");
// L'action qui ouvre une fenêtre d'une scène ("principale", ou "note" avec sa clé).
using Ouvrir = std::function<void(const QString& scene, const QString& valeur)>;
// En ligne : un module chargé ensuite qui en porte une copie ne la refait pas.
inline Ouvrir ouvrir;

// Les fenêtres principales, dans l'ordre des fenêtres de l'application :
// identifiant qui ne commence pas par "note", pas un panneau, une barre de
// titre, et une fenêtre qui peut devenir principale.
QList<QWidget*> fenetres();
bool estPrincipale(const QWidget* fenetre);
// Montre une fenêtre principale (la fait revenir, la rouvre) ; faux quand il
// n'y en a aucune et qu'aucune action d'ouverture n'est connue.
bool montrer();
// Le jeton d'activation du bureau pour la prochaine activation (un second lancement).
void retenirJetonDActivation(const QString& jeton);
// Passe l'application devant : le jeton retenu sert à la prochaine fenêtre activée.
void activerLApplication();
// Une fenêtre est visible ou réduite : un panneau flottant, ou une fenêtre à
// titre qui peut devenir principale (la principale et les fenêtres de note).
bool uneFenetreOuverte();

}  // namespace FenetrePrincipale

// Posé sur la fenêtre principale : à sa première apparition, elle remplit la
// zone utile de son écran, décor compris (sauf en plein écran) ; après une
// relance silencieuse, elle se ferme une fois. Posé sur une fenêtre de note
// (`tenir`), elle garde sa taille tant qu'elle tient dans la zone utile, et s'y
// réduit et s'y replace sinon.
class AjusteurFenetrePrincipale final : public QObject {
    Q_OBJECT
public:
    enum class Forme { remplir, tenir };
    explicit AjusteurFenetrePrincipale(QWidget* fenetre, Forme forme = Forme::remplir);
    QWidget* dejaAjustee() const { return dejaAjustee_; }
    // Le cadre (décor compris) réduit à la zone puis ramené dedans.
    static QRect tenirDans(QRect cadre, const QRect& zone);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    static QMargins cadreDe(const QWidget* fenetre);
    void ajuster(QWidget* fenetre);
    void ajusterAuTourSuivant(QWidget* fenetre);
    Forme forme_;
    QPointer<QWidget> dejaAjustee_;
    // Le premier ajustement s'est fait sans décor : le suivant se fait avec lui.
    bool attendreLeCadre_ = false;
};

namespace TitreDeFenetre {
// Au prochain tour : la fenêtre de `vue` prend `titre` (un titre vide n'efface rien).
void appliquer(QWidget* vue, const QString& titre);
}  // namespace TitreDeFenetre
