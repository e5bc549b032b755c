/*
 * Turns an answer into note text, then has the service append it as a block. ajouter builds the
 * text first and sends nothing if it is empty; after a success it either passes the returned note
 * to the page or announces the change, never both.
 */
#include "Core/FilDeDiscussion/AjoutALaNote.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Arborescence.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesCollab/CitationToken.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Notifications.h"

#include <QtCore/QRegularExpression>


QString AjoutALaNote::texte(const QString& reponse, const QList<Citation>& citations) {
    const QRegularExpression& renvoi = CitationToken::motif();
    QString t;
    qsizetype depuis = 0;
    for (auto it = renvoi.globalMatch(reponse); it.hasNext();) {
        const auto m = it.next();
        // Copies the text between two references; depuis then skips the reference itself, which
        // survives only as the title added below.
        t += reponse.mid(depuis, m.capturedStart() - depuis);
        depuis = m.capturedEnd();
        const QString slug = m.captured(1);
        const QString ref = Caracteres::sansEspaces(m.captured(2)).toString();
        for (const Citation& c : citations) {
            if (c.slug.compare(slug, Qt::CaseInsensitive) != 0 || c.ref != ref)
                continue;
            const QString titre = Caracteres::sansEspaces(c.title).toString();
            if (!titre.isEmpty())
                t += QStringLiteral("« ") + titre + QStringLiteral(" »");
            // The first matching citation settles it, even when its title is empty.
            break;
        }
    }
    t += reponse.mid(depuis);
    static const QRegularExpression espaces(QStringLiteral("[ \\t]{2,}"));
    static const QRegularExpression avantPonctuation(QStringLiteral("[ \\t]+([.,;:!?)])"));
    static const QRegularExpression finDeLigne(QStringLiteral("[ \\t]+$"), QRegularExpression::MultilineOption);
    // Order matters after a reference is dropped: "Selon  , oui" first becomes "Selon , oui", then
    // "Selon, oui". Line ends are cleaned per line, the whole text last.
    t.replace(espaces, QStringLiteral(" "));
    t.replace(avantPonctuation, QStringLiteral("\\1"));
    t.replace(finDeLigne, QString());
    return t.trimmed();
}

QCoro::Task<> AjoutALaNote::ajouter(API& api, QObject* proprietaire, QString note, QString reponse,
                                    QList<Citation> citations, std::optional<Porte> porte) {
    // A Porte without integrer still supplies its token, but the change is announced as if there
    // were no page.
    const bool annoncer = !porte || !porte->integrer;
    const std::optional<QString> jeton = porte ? porte->jeton : std::nullopt;
    const QString t = texte(reponse, citations);
    if (t.isEmpty())
        co_return;
    QList<API::AjoutDeBloc> blocs{API::AjoutDeBloc{QStringLiteral("fin"), t}};
    auto rendue = co_await essayer(api.noteAjouterBlocs(proprietaire, note, std::move(blocs), jeton));
    if (!rendue) {
        if (!rendue.annulee())
            Toasts::partage().poser({.texte = rendue.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
        co_return;
    }
    Toasts::partage().poser({.texte = ajoute, .nature = Toasts::Nature::succes});
    if (annoncer)
        CentreNotifications::defaut().poster(QStringLiteral("quorel.noteModifiee"), {{QStringLiteral("objet"), note}});
    else
        porte->integrer(*rendue);
}
