/*
 * Drives the icon picker: which tab is open, what the emoji field and the filter hold, and when a
 * choice is final. Opening or changing tab runs that tab's task, which either asks the store to
 * load the catalogue or schedules the focus of the emoji field. Every choice, typed, clicked or
 * removed, ends in `changer_` and then `fermer_`.
 */
#include "Core/PageNote/SelecteurIconeNote.h"

#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/Modeles/Texte/Caracteres.h"

const QStringList& SelecteurIconeNoteModele::frequents() {
    static const QStringList liste = {
        u"\U0001F4DD"_qs, u"\u2705"_qs,           u"\U0001F4CC"_qs, u"\U0001F4A1"_qs,
        u"\u26A0\uFE0F"_qs, u"\U0001F5D3\uFE0F"_qs, u"\U0001F91D"_qs, u"\U0001F3AF"_qs,
        u"\U0001F680"_qs, u"\U0001F4CA"_qs,       u"\U0001F9ED"_qs, u"\U0001F331"_qs,
    };
    return liste;
}

SelecteurIconeNoteModele::Onglet SelecteurIconeNoteModele::ongletInitial(const std::optional<QString>& icone) {
    return IconesQuorelRegles::cle(icone) ? Onglet::quorel : Onglet::emoji;
}

QString SelecteurIconeNoteModele::texteInitial(const std::optional<QString>& icone) {
    return iconeNoteValidee(icone).value_or(QString());
}

SelecteurIconeNoteModele::SelecteurIconeNoteModele(std::optional<QString> valeur,
                                                   std::function<void(std::optional<QString>)> changer,
                                                   std::function<void()> fermer, MagasinIconesQuorel* magasin,
                                                   QObject* parent)
    : QObject(parent),
      valeur_(std::move(valeur)),
      changer_(std::move(changer)),
      fermer_(std::move(fermer)),
      magasin_(magasin),
      onglet_(ongletInitial(valeur_)),
      texte_(texteInitial(valeur_)) {
    // The catalogue may arrive after opening; passing its signal on makes views read `sections`
    // again.
    if (magasin_)
        connect(magasin_, &MagasinIconesQuorel::iconesChangees, this, &SelecteurIconeNoteModele::change);
}

std::optional<QList<SelecteurIconeNoteModele::Section>> SelecteurIconeNoteModele::sections() const {
    if (!magasin_ || !magasin_->icones())
        return std::nullopt;
    const IconesQuorel& catalogue = *magasin_->icones();
    QList<Section> r;
    // A filter made only of blanks counts as no filter.
    if (Caracteres::sansBlancs(filtre_).isEmpty()) {
        for (const auto& c : catalogue.categories) {
            Section s{c.libelle, {}};
            // A category without icons still gets its section, and an icon whose category isn't
            // listed appears in none.
            for (const auto& i : catalogue.icones)
                if (i.categorie == c.cle)
                    s.icones << i;
            r << s;
        }
        return r;
    }
    const auto trouvees = IconesQuorelRegles::filtrer(catalogue, filtre_);
    if (!trouvees.isEmpty())
        r << Section{std::nullopt, trouvees};
    return r;
}

void SelecteurIconeNoteModele::apparaitre() {
    tacheDeLOnglet();
}

void SelecteurIconeNoteModele::choisirOnglet(Onglet onglet) {
    filtre_.clear();
    // The comparison must come before `onglet_` is overwritten. Choosing the open tab again clears
    // the filter but doesn't repeat its task.
    const bool autre = onglet != onglet_;
    onglet_ = onglet;
    emit change();
    if (autre)
        tacheDeLOnglet();
}

void SelecteurIconeNoteModele::tacheDeLOnglet() {
    // Dropping the pending deadline first stops a switch to the catalogue within 150 ms from
    // focusing the emoji field afterwards.
    focus_.reset();
    if (onglet_ == Onglet::quorel) {
        if (magasin_)
            magasin_->charger();
        return;
    }
    focus_ = Plateforme::Horloge::courante().programmer(focusMs, this, [this] { emit focaliser(); });
}

void SelecteurIconeNoteModele::definirFiltre(const QString& filtre) {
    if (filtre == filtre_)
        return;
    filtre_ = filtre;
    emit change();
}

void SelecteurIconeNoteModele::definirTexte(const QString& texte) {
    // The full text is tried first, then its last character alone. With "a" followed by an
    // accepted emoji, the first pass fails, the text is cut to the emoji, and the second pass
    // chooses it. With "ab", "b" is refused and stays in the field.
    QString t = texte;
    // Le dernier caractère seul, tant qu'il en reste plusieurs et qu'aucun émoji n'est accepté.
    for (;;) {
        if (const auto accepte = iconeNoteValidee(t)) {
            texte_ = t;
            emit change();
            choisir(*accepte);
            return;
        }
        if (Caracteres::nombreDeCaracteres(t) < 2)
            break;
        qsizetype debut = 0;
        // Steps by whole characters, so an emoji made of several UTF-16 units isn't split. `debut`
        // ends on the start of the last one: for "ab" it goes from 0 to 1.
        for (qsizetype p = 0; p < t.size(); p = Caracteres::finDuCaractere(t, p))
            debut = p;
        t = t.mid(debut);
    }
    texte_ = t;
    emit change();
}

void SelecteurIconeNoteModele::choisir(const QString& valeur) {
    // The value is handed over before closing, since `fermer_` may destroy the picker.
    if (changer_)
        changer_(valeur);
    if (fermer_)
        fermer_();
}

void SelecteurIconeNoteModele::supprimer() {
    // An absent value tells the caller to remove the icon, where an empty string would be a value.
    if (changer_)
        changer_(std::nullopt);
    if (fermer_)
        fermer_();
}
