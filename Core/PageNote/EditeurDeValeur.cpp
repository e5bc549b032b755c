/*
 * Runs the editing of one property value, from the opening text to the sending of an intention
 * through envoyer_. Typing goes through definirTexte to lire, which refreshes the suggestions, and
 * elements builds the panel from the values, the suggestions and the typed text. Return, a panel
 * row and the loss of focus end in valider or choisir, which share two flags: envoye_ marks an
 * entry as already dealt with, and enCours_ marks a request in flight. After a success the editor
 * either closes through finir_ or starts again with rouvrir.
 */
#include "Core/PageNote/EditeurDeValeur.h"

#include "Core/API/API.h"
#include "Core/Issue.h"

namespace {

QString rogne(const QString& t) {
    return t.trimmed();
}

ElementMenu action(QString titre, std::function<void()> faire) {
    ElementMenu e;
    e.titre = std::move(titre);
    e.action = std::move(faire);
    return e;
}

}  // namespace

EditeurDeValeurModele::EditeurDeValeurModele(API* api, ProprieteDeNote propriete, std::function<void()> finir,
                                             Envoyer envoyer, QObject* parent)
    : QObject(parent),
      api_(api),
      propriete_(std::move(propriete)),
      finir_(std::move(finir)),
      envoyer_(std::move(envoyer)) {}

bool EditeurDeValeurModele::aPastilles() const {
    return propriete_.multiple || propriete_.type == u"personne";
}

QString EditeurDeValeurModele::initial() const {
    if (aPastilles() || propriete_.valeurs.isEmpty())
        return QString();
    return propriete_.valeurs.first().valeur;
}

bool EditeurDeValeurModele::multiligne() const {
    if (aPastilles())
        return false;
    // The description key gets several lines whatever its length, even when empty. Another text
    // needs a first value of more than 120 UTF-16 units, so 120 still fits the single-line field.
    if (propriete_.cle == u"description")
        return true;
    return propriete_.type == u"text" && !propriete_.valeurs.isEmpty() &&
           propriete_.valeurs.first().valeur.size() > kLongueurMultiligne;
}

QString EditeurDeValeurModele::invite() const {
    if (propriete_.type == u"personne")
        return propriete_.valeurs.isEmpty() ? QStringLiteral("Nom ou adresse e-mail")
                                            : QStringLiteral("Ajouter quelqu'un");
    if (propriete_.type == u"url")
        return QStringLiteral("https://…");
    if (propriete_.multiple)
        return QStringLiteral("Ajouter");
    return QString();
}

bool EditeurDeValeurModele::avecSuggestions() const {
    const QString& t = propriete_.type;
    // A multi-line text gets no suggestions, even though its type is in the list.
    return (t == u"text" || t == u"personne" || t == u"email" || t == u"url") && !multiligne();
}

void EditeurDeValeurModele::ouvrir() {
    texte_ = initial();
    emit change();
    emit focaliser();
    lire(lecture_.nouveau(), texte_, false);
}

void EditeurDeValeurModele::definirTexte(const QString& texte) {
    if (texte == texte_)
        return;
    texte_ = texte;
    emit change();
    lire(lecture_.nouveau(), texte_, true);
}

void EditeurDeValeurModele::definirSelection(std::optional<int> s) {
    selection_ = s;
    emit change();
}

QCoro::Task<> EditeurDeValeurModele::lire(QObject* proprietaire, QString texte, bool calme) {
    QPointer<EditeurDeValeurModele> moi(this);
    // Both pointers are checked again after a wait: the model may be gone, or the owner of this
    // reading may have been destroyed, and a reading without its owner must not touch the list.
    QPointer<QObject> tache(proprietaire);
    if (!avecSuggestions()) {
        chargement_ = false;
        emit change();
        co_return;
    }
    // The first reading skips the quiet delay whatever calme says. The flag is used up only here,
    // so an editor without suggestions leaves it untouched.
    if (premiereLecture_) {
        premiereLecture_ = false;
    } else if (calme) {
        const auto attente = co_await essayer(Annulation::attendre(proprietaire, kCalmeMs));
        if (!attente || !moi || !tache)
            co_return;
    }
    if (!api_)
        co_return;
    auto lues = co_await essayer(api_->valeursDePropriete(proprietaire, propriete_.cle, texte));
    if (!moi || !tache || lues.annulee())
        co_return;
    chargement_ = false;
    suggestions_.clear();
    // Un échec compte pour une réponse vide ; les valeurs déjà là ne sont pas proposées.
    if (lues)
        for (const auto& v : *lues) {
            // The limit counts the suggestions kept, not those received: with 8 served values of
            // which the first 2 are already set, the 6 others are all shown.
            if (suggestions_.size() >= kSuggestionsMax)
                break;
            if (std::none_of(propriete_.valeurs.begin(), propriete_.valeurs.end(),
                             [&](const ValeurPropriete& d) { return d.valeur == v.valeur; }))
                suggestions_ << v;
        }
    // The selection is an index into the panel rows, which have just changed, so it could now
    // point to another row.
    selection_.reset();
    emit change();
}

ElementsMenu EditeurDeValeurModele::elements() {
    ElementsMenu e;
    // The row actions may outlive the model, so they hold a guarded pointer and do nothing once it
    // is gone.
    QPointer<EditeurDeValeurModele> moi(this);
    if (aPastilles() && !propriete_.valeurs.isEmpty()) {
        e << ElementMenu::groupe(QStringLiteral("Déjà là"));
        for (const auto& v : propriete_.valeurs) {
            ElementMenu el = action(v.note ? v.texte + u" · "_qs + *v.note : v.texte, [moi, v] {
                if (moi)
                    moi->retirer(v);
            });
            if (v.email && *v.email != v.texte)
                el.sousTitre = v.email;
            if (avatar_ && propriete_.type == u"personne")
                el.icone = avatar_(v);
            el.coche = true;
            e << el;
        }
    }
    const bool lit = avecSuggestions();
    // chargement_ starts true and lire only ever sets it to false, so this waiting row belongs to
    // the time before the first answer.
    if (lit && chargement_ && suggestions_.isEmpty()) {
        e << ElementMenu::groupe(QStringLiteral("Correspondances"));
        ElementMenu attente;
        attente.genre = ElementMenu::Genre::chargement;
        attente.titre = QStringLiteral("Recherche…");
        e << attente;
    }
    if (!suggestions_.isEmpty()) {
        e << ElementMenu::groupe(QStringLiteral("Correspondances"));
        for (const auto& s : suggestions_) {
            ElementMenu el = action(s.texte, [moi, s] {
                if (moi)
                    lancerEnFond(moi->choisir(s));
            });
            if (s.email && *s.email != s.texte)
                el.sousTitre = s.email;
            if (avatar_ && propriete_.type == u"personne")
                el.icone = avatar_(s);
            e << el;
        }
    }
    const QString t = rogne(texte_);
    if (aPastilles() && !t.isEmpty()) {
        e << ElementMenu::separateur();
        // A property holding one person replaces its value instead of adding to it, and the label
        // says so. With no value yet, the wording is the same as for a multiple property.
        const bool ajouter = propriete_.multiple || propriete_.valeurs.isEmpty();
        ElementMenu libre = action((ajouter ? u"Ajouter « "_qs : u"Remplacer par « "_qs) + t + u" »"_qs, [moi] {
            // The action reads texte_ when it runs, not the text the label was built from.
            if (moi)
                lancerEnFond(moi->valider(moi->texte_, false));
        });
        libre.picto = Picto::plus;
        e << libre;
    }
    return Menus::nettoye(e);
}

void EditeurDeValeurModele::retour() {
    const ElementsMenu liste = elements();
    // The index is checked against a freshly built list, which may be shorter than the one the
    // selection was made in. Without a usable row, Return sends the typed text.
    if (selection_ && *selection_ >= 0 && *selection_ < liste.size() && liste[*selection_].choisissable()) {
        liste[*selection_].action();
        return;
    }
    lancerEnFond(valider(texte_, false));
}

bool EditeurDeValeurModele::deplacer(int pas) {
    const auto suivant = Menus::prochainChoix(elements(), selection_, pas);
    if (!suivant)
        return false;
    definirSelection(suivant);
    return true;
}

void EditeurDeValeurModele::echappe() {
    // Escape works in two steps: the first press drops the selection, the next one closes. envoye_
    // is set before closing so that the loss of focus that may follow sends nothing.
    if (selection_) {
        definirSelection(std::nullopt);
        return;
    }
    envoye_ = true;
    if (finir_)
        finir_();
}

QCoro::Task<> EditeurDeValeurModele::valider(QString texte, bool depuisSortie) {
    if (envoye_)
        co_return;
    envoye_ = true;
    const QString t = rogne(texte);
    // Nothing is sent when there is nothing new. For a single value starting at "Paris", " Paris "
    // just closes the editor, while an empty text goes on and clears the value. With pills, an
    // empty text closes it.
    if (!aPastilles() ? t == rogne(initial()) : t.isEmpty()) {
        if (finir_)
            finir_();
        co_return;
    }
    QPointer<EditeurDeValeurModele> moi(this);
    enCours_ = true;
    emit change();
    const auto intention = propriete_.multiple ? API::IntentionPropriete::ajouter(propriete_.cle, t)
                                               : API::IntentionPropriete::poser(
                                                     propriete_.cle, t.isEmpty() ? std::nullopt : std::optional(t));
    const bool fait = envoyer_ ? co_await envoyer_(intention) : false;
    if (!moi)
        co_return;
    // Le champ se rend avant de reprendre le focus pour la valeur suivante.
    enCours_ = false;
    // A refusal releases the lock, so the same text can be sent again.
    if (!fait)
        envoye_ = false;
    emit change();
    if (fait) {
        // A multiple property stays open for the next value, unless the user has already left the
        // field.
        if (!propriete_.multiple || depuisSortie) {
            if (finir_)
                finir_();
        } else {
            rouvrir();
        }
    }
}

QCoro::Task<> EditeurDeValeurModele::choisir(ValeurPropriete s) {
    QPointer<EditeurDeValeurModele> moi(this);
    // The lock is taken before the wait, so that a loss of focus during the sending does not also
    // validate the typed text.
    envoye_ = true;
    enCours_ = true;
    emit change();
    // What is sent is the served valeur, which may differ from the texte shown in the row.
    const auto intention = propriete_.multiple ? API::IntentionPropriete::ajouter(propriete_.cle, s.valeur)
                                               : API::IntentionPropriete::poser(propriete_.cle, s.valeur);
    const bool fait = envoyer_ ? co_await envoyer_(intention) : false;
    if (!moi)
        co_return;
    enCours_ = false;
    if (!fait)
        envoye_ = false;
    emit change();
    if (fait) {
        if (propriete_.multiple)
            rouvrir();
        else if (finir_)
            finir_();
    }
}

void EditeurDeValeurModele::retirer(const ValeurPropriete& v) {
    QPointer<EditeurDeValeurModele> moi(this);
    // A multiple property loses only this value; otherwise the whole property is emptied.
    const auto intention = propriete_.multiple ? API::IntentionPropriete::retirer(propriete_.cle, v.valeur)
                                               : API::IntentionPropriete::poser(propriete_.cle, std::nullopt);
    enCours_ = true;
    emit change();
    // The pointer and the intention are passed as parameters, not captured: a coroutine copies its
    // parameters into its frame, while captures would die with this temporary lambda at the first
    // suspension.
    lancerEnFond([](QPointer<EditeurDeValeurModele> m, API::IntentionPropriete i) -> QCoro::Task<> {
        if (!m || !m->envoyer_)
            co_return;
        co_await m->envoyer_(i);
        if (!m)
            co_return;
        m->enCours_ = false;
        emit m->change();
        emit m->focaliser();
    }(moi, intention));
}

void EditeurDeValeurModele::rouvrir() {
    texte_.clear();
    suggestions_.clear();
    selection_.reset();
    // The lock is released for the next value, and the reading that follows asks for suggestions
    // on an empty text.
    envoye_ = false;
    emit change();
    emit focaliser();
    lire(lecture_.nouveau(), texte_, true);
}

void EditeurDeValeurModele::focus(bool focalise) {
    focalise_ = focalise;
    if (focalise) {
        aEuLeFocus_ = true;
        return;
    }
    // A field that never had the focus cannot lose it, so a notice received while opening does not
    // close the editor.
    if (aEuLeFocus_)
        lancerEnFond(apresLaSortie());
}

QCoro::Task<> EditeurDeValeurModele::apresLaSortie() {
    QPointer<EditeurDeValeurModele> moi(this);
    // Une attente annulée continue tout de même.
    co_await essayer(Annulation::attendre(this, kSortieMs));
    // Un envoi en cours a désactivé le champ : ce départ du focus n'est pas celui de l'utilisateur.
    if (!moi || envoye_ || focalise_ || enCours_)
        co_return;
    // With pills, leaving the field closes the editor and drops the text that was being typed.
    if (!aPastilles()) {
        co_await valider(texte_, true);
        co_return;
    }
    if (finir_)
        finir_();
}
