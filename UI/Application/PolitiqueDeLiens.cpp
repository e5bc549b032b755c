/*
 * Sorts each clicked link into a decision, then carries it out. A view wired by brancher sends its
 * clicks to the policy found by pour at that moment; suivre asks trier for the decision and calls
 * an action, sets the pending page or sets the explanation. Those last two are the state of the
 * policy, and each change is announced by a signal. FeuilleNavigateur answers the page signal by
 * opening the address and emptying the page.
 */
#include "PolitiqueDeLiens.h"

#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Application/RelaisDeLien.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtCore/QStringDecoder>
#include <QtCore/QUrl>

namespace {

const QString schemaCitation = QStringLiteral("quorel-kb");

// Le schéma tel qu'écrit (les lettres, chiffres, "+", "-" et "." avant ":").
QString schemaDe(const QString& lien) {
    // Gives an empty text when there is no colon, when nothing precedes it, or when a character is
    // not allowed, as the space in "a b:c". Case is kept, so "HTTP" is not equal to "http" in
    // trier.
    const qsizetype deuxPoints = lien.indexOf(u':');
    if (deuxPoints <= 0)
        return {};
    for (qsizetype i = 0; i < deuxPoints; ++i) {
        const QChar c = lien[i];
        const bool admis = (c.isLetterOrNumber() && c.unicode() < 128) || c == u'+' || c == u'-' || c == u'.';
        if (!admis || (i == 0 && !c.isLetter()))
            return {};
    }
    return lien.left(deuxPoints);
}

// Le décodage des "%XX" en UTF-8 strict ; rien quand un échappement ou l'UTF-8 est mal formé.
std::optional<QString> decoderPourcents(QStringView texte) {
    QByteArray octets;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i] != u'%') {
            // The run up to the next "%" is converted in one piece, which keeps surrogate pairs
            // together; i stops one short because the loop adds one.
            qsizetype fin = i;
            while (fin < texte.size() && texte[fin] != u'%')
                ++fin;
            octets += texte.mid(i, fin - i).toUtf8();
            i = fin - 1;
            continue;
        }
        // Two characters must follow the "%": in "ab%4", i is 2 and i + 2 reaches the size of 4,
        // so the text is rejected.
        if (i + 2 >= texte.size())
            return std::nullopt;
        bool ok = false;
        const int v = texte.mid(i + 1, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // Bytes are gathered before decoding because one character may span several escapes:
        // "caf%C3%A9" ends with the bytes C3 A9, which together make "é".
        octets += char(v);
        i += 2;
    }
    // Stateless makes a sequence cut short at the end an error instead of waiting for more bytes.
    // The decoding happens on conversion to QString, so hasError is read after it.
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString resultat = decodeur.decode(octets);
    if (decodeur.hasError())
        return std::nullopt;
    return resultat;
}

}  // namespace

QString PolitiqueDeLiens::refus(const QString& lien) {
    return lien + QStringLiteral("\n\nUn lien de ce type n'est pas suivi depuis ") +
           QStringLiteral("une réponse : il pourrait ouvrir une autre application à votre insu.");
}

// Decides without acting or changing any state. The order matters: citation, note, web address,
// then refusal for what remains. The two flags say whether the matching action exists; without it,
// a valid link gets an explanation.
PolitiqueDeLiens::Decision PolitiqueDeLiens::trier(const QString& lien, bool avecDocument, bool avecNote,
                                                   const QStringList& origines) {
    using G = Decision::Genre;
    const QString schema = schemaDe(lien);
    if (schema == schemaCitation) {
        // quorel-kb://SLUG/LIBELLE : le slug tel qu'écrit, le libellé décodé.
        QStringView reste = QStringView(lien).mid(schema.size() + 1);
        if (!reste.startsWith(u"//"))
            return {};
        reste = reste.mid(2);
        const qsizetype fin = reste.indexOf(u'/');
        const QStringView slug = fin < 0 ? reste : reste.left(fin);
        QStringView chemin = fin < 0 ? QStringView() : reste.mid(fin);
        for (const QChar c : {u'?', u'#'})
            if (const qsizetype coupe = chemin.indexOf(c); coupe >= 0)
                chemin = chemin.left(coupe);
        const auto libelle = chemin.isEmpty() ? std::nullopt : decoderPourcents(chemin.mid(1));
        // A citation without slug or readable label does nothing, even when no document action
        // exists.
        if (slug.isEmpty() || !libelle || libelle->isEmpty())
            return {};
        if (!avecDocument)
            return {G::explication, sansDocument, {}};
        return {G::document, slug.toString(), *libelle};
    }
    // Tested before the web schemes, so that a web address recognised as a note opens in the
    // application and not in the browser.
    if (const auto id = noteIdDuLien(lien, origines)) {
        if (!avecNote)
            return {G::explication, sansNote, {}};
        return {G::note, *id, {}};
    }
    if (schema == u"http" || schema == u"https") {
        // Seulement une adresse qui nomme un hôte part au navigateur.
        if (Plateforme::OuvreurDeLiens::admise(QUrl(lien, QUrl::StrictMode)))
            return {G::page, lien, {}};
    }
    // Also reached by an http or https address that was not admitted above.
    return {G::explication, refus(lien), {}};
}

FeuilleNavigateur::FeuilleNavigateur(PolitiqueDeLiens& politique) : QObject(&politique) {
    connect(&politique, &PolitiqueDeLiens::pageChange, this, [&politique] {
        const auto page = politique.page();
        // viderPage emits pageChange again with an empty page; this test ends that second pass.
        if (!page)
            return;
        Plateforme::OuvreurDeLiens::courant().ouvrir(page->url);
        politique.viderPage();
    });
}

PolitiqueDeLiens::PolitiqueDeLiens(ActionDocument document, QObject* parent)
    : QObject(parent), document_(std::move(document)), navigateur_(new FeuilleNavigateur(*this)) {}

namespace {
const char* const proprietePolitique = "quorel.politiqueDeLiens";
QPointer<PolitiqueDeLiens>& parDefaut() {
    // A QPointer, so a default policy that has been destroyed reads as null.
    static QPointer<PolitiqueDeLiens> p;
    return p;
}
}  // namespace

void PolitiqueDeLiens::definirParDefaut(PolitiqueDeLiens* politique) {
    parDefaut() = politique;
}

void PolitiqueDeLiens::poserSur(QObject* ecran) {
    // The property holds a plain pointer: the policy must live as long as views under this screen
    // can look it up.
    ecran->setProperty(proprietePolitique, QVariant::fromValue(static_cast<QObject*>(this)));
}

PolitiqueDeLiens* PolitiqueDeLiens::pour(const QObject* vue) {
    // Starts with the view itself and climbs its parents; the first policy met wins. An object
    // without the property yields null and the climb goes on.
    for (const QObject* o = vue; o; o = o->parent()) {
        const QVariant v = o->property(proprietePolitique);
        if (auto* p = qobject_cast<PolitiqueDeLiens*>(v.value<QObject*>()))
            return p;
    }
    return parDefaut();
}

// Call once per view: a second call would add a second relay and follow each click twice.
// Properties and signals are looked up by name, so a view is wired for those it declares and the
// others are skipped.
void PolitiqueDeLiens::brancher(QObject* vue) {
    // Les vues standard n'ouvrent plus rien d'elles-mêmes.
    for (const char* nom : {"openExternalLinks", "openLinks"})
        if (vue->metaObject()->indexOfProperty(nom) >= 0)
            vue->setProperty(nom, false);
    // The policy is looked up at the click, not here, so a view moved later or a policy set later
    // is taken into account. A destroyed view leads to no action.
    QPointer<QObject> source(vue);
    auto suivre = [source](const QString& lien) {
        if (PolitiqueDeLiens* p = source ? pour(source) : nullptr)
            p->suivre(lien);
    };
    const QMetaObject* meta = vue->metaObject();
    if (meta->indexOfSignal("linkActivated(QString)") >= 0)
        QObject::connect(vue, SIGNAL(linkActivated(QString)), new RelaisDeLien(vue, suivre), SLOT(texte(QString)));
    if (meta->indexOfSignal("anchorClicked(QUrl)") >= 0)
        QObject::connect(vue, SIGNAL(anchorClicked(QUrl)), new RelaisDeLien(vue, suivre), SLOT(adresse(QUrl)));
    if (meta->indexOfSignal("lienActive(QUrl)") >= 0)
        QObject::connect(vue, SIGNAL(lienActive(QUrl)), new RelaisDeLien(vue, suivre), SLOT(adresse(QUrl)));
}

void PolitiqueDeLiens::viderPage() {
    if (!page_)
        return;
    page_.reset();
    emit pageChange();
}

void PolitiqueDeLiens::suivre(const QString& lien) {
    // trier is told which actions are set, so a document or note decision comes back only when the
    // function called below is not empty.
    const Decision d =
        trier(lien, static_cast<bool>(document_), static_cast<bool>(ouvrirNote_), originesDeLApplication());
    switch (d.genre) {
        case Decision::Genre::rien:
            return;
        case Decision::Genre::document:
            document_(d.premier, d.second);
            return;
        case Decision::Genre::note:
            ouvrirNote_(d.premier);
            return;
        case Decision::Genre::page:
            page_ = PageOuverte{QUrl(d.premier, QUrl::StrictMode)};
            // navigateur_ is connected directly: in the policy's thread, the page has been opened
            // and emptied by the time this signal returns.
            emit pageChange();
            return;
        case Decision::Genre::explication:
            montrer(d.premier);
            return;
    }
}

void PolitiqueDeLiens::montrer(QString texte) {
    // The signal goes out even when the text is the same as before, unlike fermer, which is silent
    // when nothing is shown.
    montre_ = std::move(texte);
    emit montreChange();
}

void PolitiqueDeLiens::fermer() {
    if (!montre_)
        return;
    montre_.reset();
    emit montreChange();
}
