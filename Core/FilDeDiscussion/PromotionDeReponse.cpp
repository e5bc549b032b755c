/*
 * Holds the input of a sheet that saves an assistant answer to a project, and sends it once as a
 * document or as a team memory fact. Setters emit change only when a value really differs, and the
 * action's state derives from the title, the content and envoi_. enregistrer raises envoi_ and
 * launches the background coroutine envoyer, which shows the outcome as a toast, then touches the
 * sheet only if it still exists.
 */
#include "Core/FilDeDiscussion/PromotionDeReponse.h"

#include "Core/API/Familles/Projets.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

PromotionDeReponse::PromotionDeReponse(Session& session, Projet projet, QString texte, QObject* parent)
    : QObject(parent), session_(&session), projet_(std::move(projet)), texte_(std::move(texte)) {}

void PromotionDeReponse::definirDestination(Destination d) {
    if (d == destination_)
        return;
    destination_ = d;
    emit change();
}

void PromotionDeReponse::definirTitre(QString titre) {
    if (titre == titre_)
        return;
    titre_ = std::move(titre);
    emit change();
}

void PromotionDeReponse::definirResume(QString resume) {
    if (resume == resume_)
        return;
    resume_ = std::move(resume);
    emit change();
}

void PromotionDeReponse::definirContenu(QString contenu) {
    if (contenu == contenu_)
        return;
    contenu_ = std::move(contenu);
    emit change();
}

void PromotionDeReponse::montrer() {
    if (contenu_.isEmpty())
        definirContenu(texte_);
}

// The count includes the user: 1 (or 0) gives the "only you" sentence, while 4 announces 4 people,
// not 3 others.
QString PromotionDeReponse::audience(qint64 membres) {
    if (membres - 1 <= 0)
        return u"Vous seul avez accès à ce projet pour l'instant."_qs;
    return u"Sera visible par les "_qs + QString::number(membres) + u" personnes du projet."_qs;
}

QString PromotionDeReponse::titreDeLaFeuille() const {
    return u"Ajouter au projet "_qs + projet_.name;
}

QString PromotionDeReponse::sousTitre() const {
    return audience(projet_.memberCount) +
           u" Seul le texte est enregistré : les images de la conversation ne sont pas conservées."_qs;
}

QString PromotionDeReponse::titreDeLAction() const {
    return destination_ == Destination::memoire ? u"Ajouter à la mémoire"_qs : u"Ajouter le document"_qs;
}

bool PromotionDeReponse::actionActive() const {
    return !titre_.isEmpty() && !contenu_.isEmpty() && !envoi_;
}

void PromotionDeReponse::enregistrer() {
    if (!actionActive() || !session_)
        return;
    // Raised before the launch, so a second call meets an inactive action and cannot send the same
    // text twice.
    definirEnvoi(true);
    lancerEnFond(envoyer());
}

void PromotionDeReponse::definirEnvoi(bool envoi) {
    if (envoi == envoi_)
        return;
    envoi_ = envoi;
    emit change();
}

// L'appel appartient à la session : la feuille fermée pendant l'envoi, il va à son terme.
QCoro::Task<> PromotionDeReponse::envoyer() {
    // The sheet can be destroyed while the request runs. What is needed after the wait is
    // therefore copied into locals here, and garde tells whether members may still be touched.
    QPointer<PromotionDeReponse> garde(this);
    Session* session = session_;
    const QString projet = projet_.id;
    const bool memoire = destination_ == Destination::memoire;
    // Les corps et les tâches vivent hors de l'expression co_await (g++ 12 y détruit deux fois un temporaire).
    Issue<> fin;
    if (memoire) {
        // An empty summary is sent as absent, not as an empty text.
        API::NouveauFait fait{titre_, contenu_, resume_.isEmpty() ? std::nullopt : std::optional<QString>(resume_)};
        QCoro::Task<QString> tache = session->api().ajouterFait(session, projet, std::move(fait));
        fin = co_await essayer(std::move(tache));
    } else {
        API::NouveauDocument document;
        document.title = titre_;
        document.text = contenu_;
        QCoro::Task<QString> tache = session->api().ajouterDocumentProjet(session, projet, std::move(document));
        fin = co_await essayer(std::move(tache));
    }
    if (!fin) {
        // Une annulation ne dit rien ; la feuille reste ouverte avec ce qui est saisi.
        Toasts::partage().poserErreur(fin.texte());
        // Lowering envoi_ makes the action available again, so the user can retry with the same
        // input.
        if (garde)
            definirEnvoi(false);
        co_return;
    }
    Toasts::Message m;
    m.texte = memoire ? u"Fait ajouté à la mémoire d'équipe."_qs : u"Document ajouté au projet."_qs;
    m.nature = Toasts::Nature::succes;
    Toasts::partage().poser(std::move(m));
    // The success toast is already posted by now, so it shows even if the sheet was closed
    // meanwhile.
    if (!garde)
        co_return;
    emit fermer();
    definirEnvoi(false);
}
