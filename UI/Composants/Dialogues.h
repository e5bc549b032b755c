#pragma once
// Les deux petits dialogues modaux : faire confirmer une action
// (`ConfirmationQuorel`) et demander un texte court (`SaisieQuorel`), et les
// façons de les présenter depuis une vue : tant qu'un booléen est vrai, ou
// tant qu'une valeur est posée (`PresentantUneValeur`).

#include "CadreDeFeuille.h"
#include "Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <type_traits>

class ChampFeuille;
class SaisieDeFeuille;

// Ce que partagent les deux dialogues : la pile sans espacement posée en
// haut, le fond de page, la hauteur mesurée du contenu et la détente qui en
// découle (la hauteur par défaut tant que rien n'est mesuré).
class FeuilleDeDialogue : public QWidget {
    Q_OBJECT
public:
    double hauteur() const { return hauteur_; }
    // La hauteur fixe de la présentation, sinon la moyenne tant qu'elle tient,
    // sinon celle mesurée.
    double detente() const;
    // À la moyenne, la grande offerte : la feuille n'a pas encore été agrandie.
    bool aLaMoyenne() const { return moyenne_ && !(grande_ && agrandie_); }
    // Prend la grande détente, quand elle est offerte.
    void agrandir();
    EnteteDeFeuille* entete() const { return entete_; }
    PiedDeFeuille* pied() const { return pied_; }
    const QList<QWidget*>& ordreDuClavier() const { return ordre_; }
    // Présente ce dialogue dans une feuille modale posée sur `vue` (étroite et
    // compacte, sauf présentation choisie).
    FeuilleModale* presenter(QWidget* vue);
    void definirPresentation(TailleDeFeuille taille, bool compacte, std::optional<double> hauteurFixe);
    void definirPresentation(TailleDeFeuille taille, bool compacte, const Detentes& detentes);
    // Une largeur propre, à la place de celle de la classe ; avec `horsDeLaFenetre`,
    // elle et la hauteur fixe tiennent dans une fenêtre plus petite (bornées par l'écran).
    void definirLargeur(int largeur, bool horsDeLaFenetre = false) {
        largeur_ = largeur;
        horsDeLaFenetre_ = horsDeLaFenetre;
    }

signals:
    void detenteChange();

protected:
    FeuilleDeDialogue(double defaut, QWidget* parent);
    void ajouter(QWidget* w);
    // Un élément qui prend la hauteur laissée libre : la pile remplit alors la feuille.
    void ajouterEtire(QWidget* w);
    void fermer();
    // L'ordre du clavier dans la feuille : le contenu, le pied, puis la croix.
    QList<QWidget*> ordre_;
    bool event(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    EnteteDeFeuille* entete_ = nullptr;
    PiedDeFeuille* pied_ = nullptr;

private:
    void mesurer();
    void mesurerA(int largeur);
    double defaut_;
    double hauteur_ = 0;
    QWidget* pile_;
    TailleDeFeuille taille_ = TailleDeFeuille::etroite;
    bool compacte_ = true;
    std::optional<double> hauteurFixe_;
    std::optional<int> largeur_;
    bool horsDeLaFenetre_ = false;
    bool moyenne_ = false;
    bool grande_ = true;
    bool agrandie_ = false;
    // Faire défiler le contenu d'une feuille à la moyenne l'agrandit.
    void suivreLesDefilements();
private slots:
    void defilementChange(int valeur);
};

class ConfirmationQuorel final : public FeuilleDeDialogue {
    Q_OBJECT
public:
    // `action` absente : pas de pied, le dialogue informe et se ferme par sa croix.
    ConfirmationQuorel(QString titre, QString description, std::optional<QString> action, bool destructif,
                       QString annuler, std::optional<ActionFeuille> autre, std::function<void()> confirmer,
                       QWidget* parent = nullptr);
    static constexpr double hauteurParDefaut = 220;
};

class SaisieQuorel final : public FeuilleDeDialogue {
    Q_OBJECT
public:
    // Le texte appartient à l'appelant : le champ l'écrit tel quel, sans le rogner.
    SaisieQuorel(QString titre, std::optional<QString> description, QString libelle, QString invite,
                 Liaison<QString>& texte, QString action, std::function<void()> valider, QWidget* parent = nullptr);
    static constexpr double hauteurParDefaut = 260;
    // Vrai quand le texte, rogné des blancs et fins de ligne aux deux bouts, n'est pas vide.
    static bool valide(const QString& texte);
    bool valide() const;
    SaisieDeFeuille* saisie() const { return saisie_; }
    ChampFeuille* champ() const { return champ_; }

private:
    void soumettre();
    QPointer<Liaison<QString>> texte_;
    std::function<void()> valider_;
    SaisieDeFeuille* saisie_;
    ChampFeuille* champ_;
};

// Une feuille attachée à une vue, montrée tant que `presentee()` est vrai ;
// toute fermeture passe par `effacer()` (le booléen repasse à faux, la valeur
// est retirée). Elle suit la liaison qu'on lui donne.
class FeuilleLiee final : public QObject {
    Q_OBJECT
public:
    FeuilleLiee(QWidget* vue, LiaisonBase* liaison, std::function<bool()> presentee, std::function<void()> effacer,
                std::function<FeuilleDeDialogue*()> construire);
    // La vue qui disparaît emporte sa feuille.
    ~FeuilleLiee() override;
    FeuilleModale* feuille() const { return feuille_; }
    FeuilleDeDialogue* dialogue() const;
    // Reconstruit le dialogue de la feuille ouverte (une autre valeur).
    void reconstruire();

signals:
    // Le changement de la liaison a été suivi (ouverture, fermeture ou reconstruction).
    void suivie();

private:
    void suivre();
    QWidget* vue_;
    QPointer<LiaisonBase> liaison_;
    std::function<bool()> presentee_;
    std::function<void()> effacer_;
    std::function<FeuilleDeDialogue*()> construire_;
    QPointer<FeuilleModale> feuille_;
};

// Une feuille sans contenu : ce qu'une feuille montre quand le sien ne peut pas
// se bâtir (Échap ou un clic au-dehors la ferment).
class FeuilleSansContenu final : public FeuilleDeDialogue {
    Q_OBJECT
public:
    explicit FeuilleSansContenu(QWidget* parent = nullptr) : FeuilleDeDialogue(240, parent) {}
};

// La feuille présentée pour une valeur : son dialogue est construit pour la
// valeur courante, ou pour `figee`, la dernière valeur présentée, une fois
// la valeur retirée ; ainsi une feuille qui se ferme ne change ni ne se vide.
template <typename T>
class PresentantUneValeur final : public QObject {
public:
    PresentantUneValeur(QWidget* vue, Liaison<std::optional<T>>& valeur,
                        std::function<FeuilleDeDialogue*(const T&)> feuille)
        : QObject(vue), valeur_(&valeur), feuille_(std::move(feuille)) {
        // Seuls les changements comptent, pas l'état de départ.
        QObject::connect(&valeur, &LiaisonBase::change, this, [this] {
            const bool posee = valeur_ && valeur_->valeur().has_value();
            if (posee && !posee_)
                figee_ = valeur_->valeur();
            const bool reconstruire = posee && posee_;
            posee_ = posee;
            if (reconstruire && liee_->feuille())
                liee_->reconstruire();
        });
        posee_ = valeur.valeur().has_value();
        liee_ = new FeuilleLiee(
            vue, &valeur, [this] { return valeur_ && valeur_->valeur().has_value(); },
            [this] {
                if (valeur_)
                    valeur_->definir(std::nullopt);
            },
            [this]() -> FeuilleDeDialogue* {
                const std::optional<T>& v = valeur_ && valeur_->valeur() ? valeur_->valeur() : figee_;
                return v ? feuille_(*v) : nullptr;
            });
        liee_->setParent(this);
    }
    const std::optional<T>& figee() const { return figee_; }
    FeuilleModale* feuille() const { return liee_->feuille(); }
    // Rebâtit le dialogue de la feuille ouverte pour la même valeur.
    void reconstruire() { liee_->reconstruire(); }
    FeuilleDeDialogue* dialogue() const { return liee_->dialogue(); }

private:
    QPointer<Liaison<std::optional<T>>> valeur_;
    std::function<FeuilleDeDialogue*(const T&)> feuille_;
    std::optional<T> figee_;
    bool posee_ = false;
    FeuilleLiee* liee_ = nullptr;
};

// Une feuille présentée tant que `presentee` est vrai ; toute fermeture la remet à faux.
FeuilleLiee* feuilleTantQue(QWidget* vue, Liaison<bool>& presentee, std::function<FeuilleDeDialogue*()> construire);

// Une confirmation tant que `presentee` est vraie.
FeuilleLiee* confirmationQuorel(QWidget* vue, QString titre, Liaison<bool>& presentee, QString description,
                                std::optional<QString> action, bool destructif, QString annuler,
                                std::optional<ActionFeuille> autre, std::function<void()> onConfirm);

// Une confirmation pour une valeur : sa description, son action de plus et
// la confirmation reçoivent la valeur pour laquelle le dialogue a été construit.
template <typename T>
PresentantUneValeur<T>* confirmationQuorel(QWidget* vue, QString titre, Liaison<std::optional<T>>& presentant,
                                           std::type_identity_t<std::function<QString(const T&)>> description,
                                           QString action, bool destructif, QString annuler,
                                           std::type_identity_t<std::function<ActionFeuille(const T&)>> autre,
                                           std::type_identity_t<std::function<void(const T&)>> onConfirm) {
    return new PresentantUneValeur<T>(vue, presentant, [=](const T& v) -> FeuilleDeDialogue* {
        return new ConfirmationQuorel(titre, description(v), action, destructif, annuler,
                                      autre ? std::optional(autre(v)) : std::nullopt, [onConfirm, v] {
                                          if (onConfirm)
                                              onConfirm(v);
                                      });
    });
}

// Une saisie tant que `presentee` est vraie.
FeuilleLiee* saisieQuorel(QWidget* vue, QString titre, Liaison<bool>& presentee, std::optional<QString> description,
                          QString libelle, QString invite, Liaison<QString>& texte, QString action,
                          std::function<void()> onValider);

// Une saisie pour une valeur ; la validation reçoit cette valeur.
template <typename T>
PresentantUneValeur<T>* saisieQuorel(QWidget* vue, QString titre, Liaison<std::optional<T>>& presentant,
                                     std::optional<QString> description, QString libelle, QString invite,
                                     Liaison<QString>& texte, QString action,
                                     std::type_identity_t<std::function<void(const T&)>> onValider) {
    QPointer<Liaison<QString>> t(&texte);
    return new PresentantUneValeur<T>(vue, presentant, [=](const T& v) -> FeuilleDeDialogue* {
        if (!t)
            return nullptr;
        return new SaisieQuorel(titre, description, libelle, invite, *t, action, [onValider, v] {
            if (onValider)
                onValider(v);
        });
    });
}
