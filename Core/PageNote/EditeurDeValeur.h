#pragma once
// L'éditeur d'une valeur de propriété, sans écran : le texte tapé, les
// suggestions du service (la première lecture tout de suite, les suivantes
// 0,2 s après la dernière frappe), le panneau (déjà là, correspondances,
// saisie libre), le clavier, la validation, et le verrou qui empêche deux
// envois d'une même saisie (retour, panneau, perte du focus).

#include "Core/API/Familles/Notes.h"
#include "Core/Annulation.h"
#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;

class EditeurDeValeurModele final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kCalmeMs = 200;
    static constexpr qint64 kSortieMs = 300;
    static constexpr int kSuggestionsMax = 6;
    // Un texte servi plus long que ceci s'écrit sur plusieurs lignes.
    static constexpr int kLongueurMultiligne = 120;

    using Envoyer = std::function<QCoro::Task<bool>(API::IntentionPropriete)>;

    EditeurDeValeurModele(API* api, ProprieteDeNote propriete, std::function<void()> finir, Envoyer envoyer,
                          QObject* parent = nullptr);

    const ProprieteDeNote& propriete() const { return propriete_; }
    // La valeur unique de départ ("" pour plusieurs valeurs ou une personne).
    QString initial() const;
    bool multiligne() const;
    QString invite() const;
    // Des pastilles des valeurs et la saisie libre : plusieurs valeurs, ou une personne.
    bool aPastilles() const;
    bool avecSuggestions() const;

    // L'ouverture : le texte de départ et la première lecture, sans attendre.
    void ouvrir();
    const QString& texte() const { return texte_; }
    void definirTexte(const QString& texte);
    const QList<ValeurPropriete>& suggestions() const { return suggestions_; }
    bool chargement() const { return chargement_; }
    bool enCours() const { return enCours_; }
    bool envoye() const { return envoye_; }
    const std::optional<int>& selection() const { return selection_; }
    void definirSelection(std::optional<int> s);

    // Le panneau, nettoyé.
    ElementsMenu elements();
    // Le dessin de l'avatar d'une personne en tête de ses rangées du panneau, donné par la vue.
    using DessinDAvatar = std::function<std::function<void(QPainter&, const QRectF&)>(const ValeurPropriete&)>;
    void definirAvatar(DessinDAvatar dessin) { avatar_ = std::move(dessin); }

    // ---- Le clavier ----
    void retour();
    bool deplacer(int pas);
    void echappe();

    // ---- Les gestes ----
    QCoro::Task<> valider(QString texte, bool depuisSortie);
    QCoro::Task<> choisir(ValeurPropriete suggestion);
    void retirer(const ValeurPropriete& valeur);
    void rouvrir();
    // Le focus du champ ; le perdre après l'avoir eu valide ou ferme 0,3 s plus tard.
    void focus(bool focalise);

signals:
    void change();
    // Le champ doit prendre le focus.
    void focaliser();

private:
    QCoro::Task<> lire(QObject* proprietaire, QString texte, bool calme);
    QCoro::Task<> apresLaSortie();
    QPointer<API> api_;
    ProprieteDeNote propriete_;
    std::function<void()> finir_;
    Envoyer envoyer_;
    QString texte_;
    QList<ValeurPropriete> suggestions_;
    DessinDAvatar avatar_;
    bool chargement_ = true;
    bool premiereLecture_ = true;
    bool enCours_ = false;
    bool envoye_ = false;
    bool aEuLeFocus_ = false;
    bool focalise_ = false;
    std::optional<int> selection_;
    Annulation::Remplacable lecture_{this};
};
