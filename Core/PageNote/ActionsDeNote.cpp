/*
 * Builds the action menu of a note page and runs the work behind its entries: printing, exporting,
 * reading mode, duplication and the recette switch. elementsDActions reads the page and lease
 * state once, then wires entries either to optional callbacks in gestes or to coroutines started
 * in the background. This object may be destroyed while a coroutine is suspended, so the actions
 * hold a QPointer to it and test that before touching members again. Printing and exporting wait
 * for the page's purge hook before asking the service for the note. State changes that the menu
 * depends on are announced through change.
 */
#include "Core/PageNote/ActionsDeNote.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Diagnostics/Signalement.h"
#include "Core/Editeur/MenuDActions.h"
#include "Core/Issue.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "Core/NoteBarre/Bulles.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/PageNoteModele.h"

namespace {

void erreur(const std::optional<QString>& texte) {
    // Rien pour une annulation : le texte est alors absent.
    if (texte)
        Toasts::partage().poser({.texte = *texte, .nature = Toasts::Nature::erreur});
}

ElementMenu entree(QString titre, Picto picto, std::function<void()> action) {
    ElementMenu e;
    e.titre = std::move(titre);
    e.picto = picto;
    e.action = std::move(action);
    return e;
}

// Callbacks are optional: an unset one makes the entry do nothing, where calling an empty
// std::function would throw.
template <class F, class... A>
void faire(const F& geste, A&&... a) {
    if (geste)
        geste(std::forward<A>(a)...);
}

}  // namespace

ActionsDeNote::ActionsDeNote(PageNoteModele& page, BailNote* bail, API* api, RenduDeNote* rendu, QObject* parent)
    : QObject(parent), page_(page), bail_(bail), api_(api), rendu_(rendu) {}

ElementsMenu ActionsDeNote::elementsDActions() {
    const NoteDetail& d = page_.detail();
    const std::optional<AccesDeNote> acces = bail_ ? bail_->acces() : std::nullopt;
    const bool ici = enregistreIci && enregistreIci();

    MenuDActions::Contexte c;
    c.acces = acces;
    c.peutEcrire = bail_ && bail_->peutEcrire();
    c.evenement = d.evenement;
    c.type = d.type;
    // Une note que la page enregistre est une note de réunion.
    c.reunionPresente = (d.layout && d.layout->reunion) || ici;
    // While this page is recording, the speaker list stays empty even if the layout already holds
    // a meeting; reunionPresente is still true in that case.
    if (!ici && d.layout && d.layout->reunion)
        for (const auto& i : NoteBarre::intervenantsAvecMarque(d.layout->reunion->tours))
            c.intervenants.append({i.nom, i.lu});
    c.duplicationEnCours = duplicationEnCours_;
    c.signalable = Signalement::estUnIdentifiantServi(d.id);

    QPointer<ActionsDeNote> moi(this);
    // lancer gets the raw pointer only after the check at click time. That check covers the start
    // alone, so each coroutine must guard its own resumptions.
    const auto tache = [moi](auto lancer) {
        return [moi, lancer] {
            if (moi)
                lancerEnFond(lancer(moi.data()));
        };
    };
    // Tous les gestes passent par `moi` : une entrée gardée après la page ne fait rien.
    const auto geste = [moi](std::function<void()> Gestes::*g) {
        // The callback is looked up through the member pointer at click time, so a gesture
        // assigned after the menu was built is still the one that runs.
        return [moi, g] {
            if (moi)
                faire(moi->gestes.*g);
        };
    };
    MenuDActions::Actions a;
    a.choisirReunion = geste(&Gestes::choisirReunion);
    a.detacher = geste(&Gestes::detacher);
    a.activite = geste(&Gestes::activite);
    a.versions = geste(&Gestes::versions);
    a.signaler = geste(&Gestes::signaler);
    a.quitter = geste(&Gestes::quitter);
    a.ouvrirLien = [moi](const QUrl& u) {
        if (moi)
            faire(moi->gestes.ouvrirLien, u);
    };
    a.renommer = [moi](const QString& nom) {
        if (moi)
            faire(moi->gestes.renommer, nom);
    };
    a.dupliquer = tache([](ActionsDeNote* m) { return m->dupliquer(); });
    a.recette = [moi](bool r) {
        if (moi)
            lancerEnFond(moi->basculerRecette(r));
    };

    ElementsMenu lecture{
        entree(page_.modeLecture() ? QStringLiteral("Quitter le mode lecture") : QStringLiteral("Mode lecture"),
               Picto::couches, tache([](ActionsDeNote* m) { return m->basculerLecture(); })),
        ElementMenu::separateur()};

    ElementsMenu exporter;
    // Printing shares the exporter right with the file formats, so all these entries appear or
    // disappear together.
    if (MenuDActions::tient(acces, &DroitsDAcces::exporter)) {
        exporter.append(ElementMenu::separateur());
        ElementMenu imprimer = entree(QStringLiteral("Imprimer ou enregistrer en PDF"), Picto::imprimante,
                                      tache([](ActionsDeNote* m) { return m->imprimerLaNote(); }));
        imprimer.raccourci = QStringLiteral("Ctrl+P");
        exporter.append(imprimer);
        exporter.append(ElementMenu::groupe(QStringLiteral("Exporter")));
        const std::pair<const char*, const char*> formats[] = {
            {"PDF", "pdf"}, {"HTML", "html"}, {"Markdown", "md"}, {"Word", "docx"}};
        for (const auto& [libelle, format] : formats) {
            // The string is captured by value because the entry outlives the loop. Choosing
            // "Word", for instance, later calls exporterLaNote with "docx".
            const QString f = QString::fromLatin1(format);
            exporter.append(entree(QString::fromLatin1(libelle), Picto::telecharger,
                                   tache([f](ActionsDeNote* m) { return m->exporterLaNote(f); })));
        }
    }

    ElementsMenu enGrand;
    if (page_.enFenetre()) {
        enGrand.append(ElementMenu::separateur());
        enGrand.append(entree(QStringLiteral("Ouvrir en grand"), Picto::lienExterne, geste(&Gestes::ouvrirEnGrand)));
    }

    return ConstructeurDeMenu::bloc(lecture, MenuDActions::reunion(c, a), MenuDActions::historique(c, a), exporter,
                                    MenuDActions::duplication(c, a), MenuDActions::recette(c, a),
                                    MenuDActions::intervenants(c, a), enGrand, MenuDActions::sortie(c, a));
}

QCoro::Task<> ActionsDeNote::purgerLEditeur() {
    // Without a hook the task completes with nothing to wait for.
    if (page_.purge.purger)
        co_await page_.purge.purger();
}

// Failures of the export or of its UTF-8 decoding are shown here, so callers that get nullopt just
// stop and must not show a second message. A null api_ also gives nullopt, but silently.
QCoro::Task<std::optional<QString>> ActionsDeNote::html(QString id) {
    if (!api_)
        co_return std::nullopt;
    auto export_ = co_await essayer(api_->exporterNote(this, id, QStringLiteral("html")));
    if (!export_) {
        erreur(export_.texte());
        co_return std::nullopt;
    }
    auto texte = ExportNote::texteUtf8(export_->octets);
    if (!texte)
        erreur(QString::fromUtf8(APIError::decoding().what()));
    co_return texte;
}

QCoro::Task<> ActionsDeNote::imprimerLaNote() {
    QPointer<ActionsDeNote> moi(this);
    // The id is copied before the first wait because the page may show another note by the time
    // the purge ends.
    const QString id = page_.detail().id;
    co_await purgerLEditeur();
    if (!moi)
        co_return;
    auto texte = co_await html(id);
    // Checked in this order because rendu_ is a member and can be read only if the object still
    // exists.
    if (!moi || !texte || !rendu_)
        co_return;
    auto fait = co_await essayer(rendu_->imprimer(*texte));
    if (!fait)
        erreur(fait.texte());
}

QCoro::Task<> ActionsDeNote::exporterLaNote(QString format) {
    QPointer<ActionsDeNote> moi(this);
    // Le nom et la note sont ceux du moment du choix : un passage ensuite n'y change rien.
    const QString id = page_.detail().id;
    const QString titre = page_.detail().title;
    co_await purgerLEditeur();
    if (!moi || !api_)
        co_return;
    // PDF is rendered here from the HTML export, so it needs rendu_; the other formats are saved
    // with the bytes the service returns. That is also why the PDF name comes from the title,
    // while the others start from the name the service gave.
    if (format == QLatin1String("pdf")) {
        auto texte = co_await html(id);
        if (!moi || !texte || !rendu_)
            co_return;
        auto pdf = co_await essayer(rendu_->pdf(*texte));
        if (!moi)
            co_return;
        if (!pdf) {
            erreur(pdf.texte());
            co_return;
        }
        enregistrer(*pdf, ExportNote::nomDeFichier(titre, QStringLiteral("pdf")), ExportNote::typePdf());
        co_return;
    }
    auto fichier = co_await essayer(api_->exporterNote(this, id, format));
    if (!moi)
        co_return;
    if (!fichier) {
        erreur(fichier.texte());
        co_return;
    }
    // Le nom du service est décodé : "..%2F" ne doit pas sortir du dossier choisi.
    enregistrer(fichier->octets, ExportNote::nomOffert(fichier->nom, format), ExportNote::typeExport(format));
}

void ActionsDeNote::enregistrer(const QByteArray& octets, const QString& nom,
                                const std::optional<ExportNote::TypeDeFichier>& type) {
    // No chooser, or a chooser that returns no path, ends the save without a message.
    if (!choisirEmplacement)
        return;
    const auto chemin = choisirEmplacement(nom, type);
    if (!chemin)
        return;
    // A write failure becomes an error toast. Only ErreurFichier is handled; another exception
    // type would pass on to the calling coroutine.
    try {
        ExportNote::ecrire(*chemin, octets);
    } catch (const ErreurFichier& e) {
        erreur(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> ActionsDeNote::basculerLecture() {
    // Leaving reading mode is immediate and needs no purge; only entering it can wait or be
    // refused.
    if (page_.modeLecture()) {
        page_.definirModeLecture(false);
        emit change();
        co_return;
    }
    QPointer<ActionsDeNote> moi(this);
    // Starts true because purgerLEditeur reports no result: without purgerPorte, entry goes ahead
    // once the purge returns. Only purgerPorte can answer false and cause the refusal.
    bool vide = true;
    if (purgerPorte)
        vide = co_await purgerPorte();
    else
        co_await purgerLEditeur();
    if (!moi)
        co_return;
    if (!vide) {
        erreur(messageLectureRefusee);
        co_return;
    }
    // Search and focus are touched only after the refusal test, so a refused switch leaves the
    // page as it was.
    faire(gestes.fermerRecherche);
    faire(gestes.oterLeFocus);
    page_.definirModeLecture(true);
    emit change();
}

QCoro::Task<> ActionsDeNote::dupliquer() {
    // The flag is set before the first suspension, so a second click during the wait returns here
    // instead of creating another copy. The menu reads the same flag through duplicationEnCours,
    // hence a change signal at both ends.
    if (duplicationEnCours_)
        co_return;
    duplicationEnCours_ = true;
    emit change();
    QPointer<ActionsDeNote> moi(this);
    co_await MenuDActions::dupliquerNote(api_, page_.detail().id);
    if (!moi)
        co_return;
    duplicationEnCours_ = false;
    emit change();
}

QCoro::Task<> ActionsDeNote::basculerRecette(bool recette) {
    QPointer<ActionsDeNote> moi(this);
    // L'id est pris avant l'attente ; la note rendue ne va qu'à la page qui la montre encore.
    const QString id = page_.detail().id;
    auto rendue = co_await MenuDActions::basculerRecette(this, api_, id, recette);
    // An empty result leaves the page untouched and emits no change.
    if (!moi || !rendue)
        co_return;
    // Passing the id taken earlier ties the returned note to the one that was toggled: if A was
    // toggled and the page has since moved to B, the result is still labelled A.
    page_.adopterPour(id, std::move(*rendue));
    emit change();
}
