/*
 * Drives the editor page through a cycle of load, ready, post and reply. `poser` stores the latest
 * entries and loads the page when the address or the retry number changes; nothing is sent until
 * the page answers "pret", which then triggers the text and the pending search. Texts coming back
 * from the page update the same memory of the last posted text that `poser` compares against, and
 * this keeps an edit from being sent back to its source.
 */
#include "UI/Editeur/EditeurNoteWebDouble.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using Plateforme::FinDeChargement;
using Plateforme::MessageDePage;

EditeurNoteWebDouble::EditeurNoteWebDouble(Plateforme::VueWeb* vue, QObject* parent)
    : EditeurNoteWeb(parent), vue_(vue) {
    connect(vue, &Plateforme::VueWeb::message, this, &EditeurNoteWebDouble::recevoir);
    connect(vue, &Plateforme::VueWeb::chargementFini, this, &EditeurNoteWebDouble::fini);
}

QWidget* EditeurNoteWebDouble::widget() {
    return vue_ ? vue_->widget() : nullptr;
}

// The slash is added when the base lacks it, so "/app" and "/app/" both give "/app/editeur-note",
// and an empty path gives "/editeur-note".
QUrl EditeurNoteWebDouble::adresseDeLaPage(const QUrl& base) {
    QUrl adresse = base;
    QString chemin = adresse.path();
    if (!chemin.endsWith(u'/'))
        chemin += u'/';
    adresse.setPath(chemin + QStringLiteral("editeur-note"));
    return adresse;
}

bool EditeurNoteWebDouble::accepte(const MessageDePage& m, const QUrl& adresse) {
    // Before the first `poser` the address is empty and has no host, so messages arriving that
    // early are dropped.
    if (!m.cadrePrincipal || adresse.host().isEmpty())
        return false;
    const QUrl origine(m.origine);
    if (origine.host().compare(adresse.host(), Qt::CaseInsensitive) != 0)
        return false;
    return adresse.port() < 0 || origine.port() == adresse.port();
}

void EditeurNoteWebDouble::poser(const EntreesEditeurNoteWeb& e) {
    // Recorded before the view is checked, so the list keeps the entries even once the view is
    // gone.
    poses_.append(e);
    // Both flags must be worked out before the stored entries and retry number are overwritten
    // just below.
    const bool premiere = !entrees_;
    const bool reprise = !premiere && e.reprise != derniereReprise_;
    entrees_ = e;
    derniereReprise_ = e.reprise;
    if (!vue_)
        return;
    // After a load starts, the text waits for "pret". Forgetting the last posted text also makes
    // `recevoir` ignore "texte" messages until the new page has been given one.
    if (premiere || reprise || adresse_ != adresseDeLaPage(e.base)) {
        adresse_ = adresseDeLaPage(e.base);
        poserPret(false);
        poserEchec(false);
        dernierPose_.reset();
        vue_->charger(adresse_, delaiDeChargementMs);
        return;
    }
    // With nothing posted yet the memory is empty and differs even from an empty text, so an empty
    // note is posted too. Only the text is compared: a new theme alone goes out with the next
    // post.
    if (pret_ && dernierPose_ != e.texte)
        envoyerLaPose();
    envoyerLaRecherche();
}

void EditeurNoteWebDouble::envoyerLaRecherche() {
    // Une fois par numéro de demande, à une page prête.
    if (!entrees_ || !vue_ || !pret_)
        return;
    const auto& demande = entrees_->recherche;
    const std::optional<int> n = demande ? std::optional<int>(demande->n) : std::nullopt;
    if (n == derniereRecherche_)
        return;
    // The number is stored even when the request has been withdrawn. Request 3 is sent once and
    // ignored when repeated, but 3, then none, then 3 sends it twice.
    derniereRecherche_ = n;
    if (!demande)
        return;
    const QJsonObject o{{QStringLiteral("requete"), demande->requete}, {QStringLiteral("sens"), demande->sens}};
    const QString script = QStringLiteral("(function(o){window.quorelEditeur?.chercher(o.requete, o.sens);})(") +
                           QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QStringLiteral(")");
    scriptsEnvoyes.append(script);
    vue_->evaluer(script);
}

void EditeurNoteWebDouble::envoyerLaPose() {
    // Leaving here does not touch the last posted text, so a later `poser` with `alimente` true
    // tries again.
    if (!entrees_ || !vue_ || !entrees_->alimente)
        return;
    const auto& e = *entrees_;
    QJsonObject charge{
        {QStringLiteral("theme"), e.theme},
        {QStringLiteral("echelle"), e.echelle},
        {QStringLiteral("placeholder"), e.placeholder.value_or(QString())},
        {QStringLiteral("lectureSeule"), e.lectureSeule},
        {QStringLiteral("markdown"), e.texte},
        {QStringLiteral("noteOuverte"), e.noteOuverte ? QJsonValue(*e.noteOuverte) : QJsonValue()},
    };
    const QByteArray json = QJsonDocument(QJsonArray{charge}).toJson(QJsonDocument::Compact);
    const QString script =
        QStringLiteral("window.quorelEditeur?.poser(") + QString::fromUtf8(json) + QStringLiteral("[0])");
    scriptsEnvoyes.append(script);
    dernierPose_ = e.texte;
    // The callback reports the text this script carried, even if newer entries have arrived by the
    // time the page answers.
    const QString texte = e.texte;
    QPointer<EditeurNoteWebDouble> moi(this);
    vue_->evaluer(script, [moi, texte](const QVariant&) {
        if (moi && moi->entrees_ && moi->entrees_->pose)
            moi->entrees_->pose(texte);
    });
}

void EditeurNoteWebDouble::recevoir(const MessageDePage& m) {
    if (!accepte(m, adresse_))
        return;
    const QJsonObject o = QJsonDocument::fromJson(m.corps).object();
    const QString type = o.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("pret")) {
        const bool collab = o.value(QStringLiteral("collab")).toBool(false);
        poserEchec(false);
        // Readiness must be set before the search is sent, because `envoyerLaRecherche` gives up
        // on a page that is not ready.
        poserPret(true);
        if (entrees_ && entrees_->surCapacite)
            entrees_->surCapacite(collab);
        envoyerLaPose();
        // A freshly loaded page knows nothing of earlier searches, so the current request is sent
        // again even though its number has not changed.
        derniereRecherche_.reset();
        envoyerLaRecherche();
    } else if (type == QLatin1String("recherche")) {
        const QJsonValue total = o.value(QStringLiteral("total"));
        const QJsonValue courant = o.value(QStringLiteral("courant"));
        if (total.isDouble() && courant.isDouble() && entrees_ && entrees_->surRecherche)
            entrees_->surRecherche(total.toInt(), courant.toInt());
    } else if (type == QLatin1String("texte") && dernierPose_) {
        const QJsonValue markdown = o.value(QStringLiteral("markdown"));
        if (!markdown.isString())
            return;
        const QJsonValue note = o.value(QStringLiteral("note"));
        // A message without "note" is accepted. One that names a note must match the open one, so
        // a late text from the previous note cannot land in the next.
        if (!note.isUndefined() && (!entrees_ || note.toString() != entrees_->noteOuverte.value_or(QString())))
            return;
        // Stored before the signal: if a listener answers by calling `poser` with this same text,
        // the comparison there finds no change and nothing goes back to the page.
        dernierPose_ = markdown.toString();
        emit texteChange(markdown.toString());
    }
}

void EditeurNoteWebDouble::fini(const FinDeChargement& fin) {
    // A successful load does not make the page ready; that waits for its "pret" message.
    if (!fin.reussi())
        poserEchec(true);
}

void EditeurNoteWebDouble::poserPret(bool pret) {
    if (pret_ == pret)
        return;
    pret_ = pret;
    emit pretChange(pret);
}

void EditeurNoteWebDouble::poserEchec(bool echec) {
    if (echec_ == echec)
        return;
    echec_ = echec;
    emit echecChange(echec);
}
