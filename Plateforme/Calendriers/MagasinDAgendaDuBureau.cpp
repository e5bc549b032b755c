/*
 * Reads the desktop's calendars through libecal's blocking calls and turns each occurrence into an
 * EvenementDAgenda. Etat keeps the source registry and the connected clients, opened when first
 * needed and used under one mutex. On the main thread, a store not yet opened answers false and
 * opens on a pool thread, which connects the enabled calendars and then queues changement; other
 * threads open it themselves and wait. A read walks the enabled sources, and libecal calls
 * surOccurrence for each instance in the window to fill the list.
 */
#include "Plateforme/Calendriers/MagasinDAgenda.h"

// Les en-têtes de GLib définissent des macros « signals »… que Qt prend aussi.
#undef signals
#include <libecal/libecal.h>
#define signals Q_SIGNALS

#include <qcoro/qcorofuture.h>
#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

Q_LOGGING_CATEGORY(lcCalendriers, "fr.quorel.assistant.calendriers")

namespace Plateforme {

namespace {

// Null gives nullopt, while an empty C string stays a present but empty text.
std::optional<QString> texte(const gchar* s) {
    if (s == nullptr)
        return std::nullopt;
    return QString::fromUtf8(s);
}

// Takes ownership of s: the text is copied before the release, and g_free accepts null.
std::optional<QString> texteLibere(gchar* s) {
    auto r = texte(s);
    g_free(s);
    return r;
}

// Common form for comparing addresses: "MAILTO:Abc" and " abc " both give "abc".
QString sansMailto(const QString& valeur) {
    QString v = valeur.trimmed();
    if (v.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        v = v.mid(7);
    return v.toLower();
}

ReponseDInvite reponseDe(ICalParameterPartstat p) {
    switch (p) {
        case I_CAL_PARTSTAT_NEEDSACTION:
            return ReponseDInvite::enAttente;
        case I_CAL_PARTSTAT_ACCEPTED:
            return ReponseDInvite::acceptee;
        case I_CAL_PARTSTAT_DECLINED:
            return ReponseDInvite::refusee;
        case I_CAL_PARTSTAT_TENTATIVE:
            return ReponseDInvite::provisoire;
        default:
            return ReponseDInvite::autre;
    }
}

// Expects moi already passed through sansMailto; an empty moi matches nobody. The answer is left
// at autre: the attendee loop sets it afterwards, and an organizer keeps it.
ParticipantDAgenda participant(const gchar* valeur, const gchar* nom, const QString& moi) {
    ParticipantDAgenda p;
    p.nom = texte(nom);
    if (valeur != nullptr && *valeur != '\0') {
        const QUrl u(QString::fromUtf8(valeur));
        if (u.isValid())
            p.url = u;
        p.estMoi = !moi.isEmpty() && sansMailto(QString::fromUtf8(valeur)) == moi;
    }
    return p;
}

// An invalid QDateTime means no time, which callers test with isValid. A time without a zone of
// its own is read in parDefaut: 09:00 with a default zone at UTC+2 gives 07:00 UTC.
QDateTime instant(ICalTime* t, ICalTimezone* parDefaut) {
    if (t == nullptr || i_cal_time_is_null_time(t))
        return {};
    ICalTimezone* zone = i_cal_time_get_timezone(t);
    const time_t s = i_cal_time_as_timet_with_zone(t, zone != nullptr ? zone : parDefaut);
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(s), Qt::UTC);
}

// Context handed to surOccurrence through its gpointer. It can live on the stack of evenements
// because the generation is synchronous; the list and the zone are borrowed.
struct Lecture {
    QList<EvenementDAgenda>* evenements;
    QString moi;
    ICalTimezone* zone;
};

gboolean surOccurrence(ICalComponent* icomp, ICalTime* debut, ICalTime* fin, gpointer donnees, GCancellable*,
                       GError**) {
    auto* lecture = static_cast<Lecture*>(donnees);
    // The new component takes ownership of what it receives, and icomp still belongs to libecal,
    // hence the clone.
    ECalComponent* comp = e_cal_component_new_from_icalcomponent(i_cal_component_clone(icomp));
    // Returning TRUE skips this occurrence only; FALSE would stop the generation for the rest of
    // the calendar.
    if (comp == nullptr)
        return TRUE;
    EvenementDAgenda e;
    // A start that is a date without a time of day marks an all-day event.
    e.toutLaJournee = debut != nullptr && i_cal_time_is_date(debut);
    if (const QDateTime d = instant(debut, lecture->zone); d.isValid())
        e.debut = d;
    if (const QDateTime f = instant(fin, lecture->zone); f.isValid())
        e.fin = f;
    if (ECalComponentText* resume = e_cal_component_get_summary(comp)) {
        e.titre = texte(e_cal_component_text_get_value(resume));
        e_cal_component_text_free(resume);
    }
    e.lieu = texteLibere(e_cal_component_get_location(comp));
    // An event may carry several descriptions: "a" and "b" become two lines of one note. If none
    // has text, the notes stay unset.
    if (GSList* descriptions = e_cal_component_get_descriptions(comp)) {
        QStringList morceaux;
        for (GSList* l = descriptions; l != nullptr; l = l->next)
            if (const gchar* v = e_cal_component_text_get_value(static_cast<ECalComponentText*>(l->data)))
                morceaux << QString::fromUtf8(v);
        g_slist_free_full(descriptions, reinterpret_cast<GDestroyNotify>(e_cal_component_text_free));
        if (!morceaux.isEmpty())
            e.notes = morceaux.join(u'\n');
    }
    if (auto adresse = texteLibere(e_cal_component_get_url(comp)); adresse && !adresse->isEmpty()) {
        const QUrl u(*adresse);
        if (u.isValid())
            e.url = u;
    }
    // The component keeps ownership of its uid, so it is copied and not freed, unlike the location
    // and the URL above.
    e.identifiant = texte(e_cal_component_get_uid(comp));
    // No attendees leaves participants unset, which differs from an empty list.
    if (GSList* invites = e_cal_component_get_attendees(comp)) {
        QList<ParticipantDAgenda> liste;
        for (GSList* l = invites; l != nullptr; l = l->next) {
            auto* a = static_cast<ECalComponentAttendee*>(l->data);
            ParticipantDAgenda p =
                participant(e_cal_component_attendee_get_value(a), e_cal_component_attendee_get_cn(a), lecture->moi);
            p.reponse = reponseDe(e_cal_component_attendee_get_partstat(a));
            liste << p;
        }
        g_slist_free_full(invites, reinterpret_cast<GDestroyNotify>(e_cal_component_attendee_free));
        e.participants = liste;
    }
    if (ECalComponentOrganizer* o = e_cal_component_get_organizer(comp)) {
        // An organizer without an address is left out, even if it has a name.
        if (e_cal_component_organizer_get_value(o) != nullptr)
            e.organisateur =
                participant(e_cal_component_organizer_get_value(o), e_cal_component_organizer_get_cn(o), lecture->moi);
        e_cal_component_organizer_free(o);
    }
    g_object_unref(comp);
    lecture->evenements->append(std::move(e));
    return TRUE;
}

}  // namespace

// ---- Le service de données du bureau ----

struct MagasinDAgendaDuBureau::Etat {
    std::mutex verrou;
    ESourceRegistry* registre = nullptr;
    // Set before the attempt, so the registry is asked for once: after a failure, ouvrir keeps
    // returning null.
    bool essaye = false;
    std::atomic<bool> ouvert{false};  // essaye, vu sans le verrou
    std::atomic<bool> ouvertureLancee{false};
    QFuture<void> ouverture;                                      // attendue avant de disparaître
    std::shared_ptr<bool> vivant = std::make_shared<bool>(true);  // lu sur le fil principal
    std::map<std::string, ECalClient*> clients;                   // par identifiant de source

    // Callers hold verrou, here and in client, since neither locks by itself.
    ESourceRegistry* ouvrir() {
        if (!essaye) {
            essaye = true;
            GError* erreur = nullptr;
            registre = e_source_registry_new_sync(nullptr, &erreur);
            if (registre == nullptr) {
                qCInfo(lcCalendriers) << "pas de registre des calendriers :"
                                      << (erreur ? erreur->message : "raison inconnue");
                g_clear_error(&erreur);
            }
            // Set after a failure too: it says that the attempt is over, not that a registry
            // exists, and lets accesComplet go past its early false on the main thread.
            ouvert = true;
        }
        return registre;
    }

    ECalClient* client(ESource* source) {
        const std::string uid = e_source_get_uid(source);
        if (auto it = clients.find(uid); it != clients.end())
            return it->second;
        GError* erreur = nullptr;
        // Sans attendre d'être « en ligne » : sans moniteur de réseau, un calendrier
        // local ne l'est jamais, et un calendrier distant se lit depuis son cache.
        EClient* c = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, static_cast<guint32>(-1),
                                               nullptr, &erreur);
        // A failure is not stored in the map, so the next read tries this calendar again.
        if (c == nullptr) {
            qCInfo(lcCalendriers) << "un calendrier ne répond pas :" << (erreur ? erreur->message : "");
            g_clear_error(&erreur);
            return nullptr;
        }
        // The map owns the reference until Etat is destroyed; callers get a borrowed pointer.
        clients[uid] = E_CAL_CLIENT(c);
        return E_CAL_CLIENT(c);
    }

    ~Etat() {
        for (auto& [uid, c] : clients)
            g_object_unref(c);
        if (registre)
            g_object_unref(registre);
    }
};

MagasinDAgendaDuBureau::MagasinDAgendaDuBureau() : etat_(new Etat) {}

MagasinDAgendaDuBureau::~MagasinDAgendaDuBureau() {
    *etat_->vivant = false;
    // The background task uses etat_, so it must end before the delete. A notice still queued then
    // sees vivant false and does not touch the store.
    etat_->ouverture.waitForFinished();
    delete etat_;
}

bool MagasinDAgendaDuBureau::accesComplet() {
    // Le premier contact attend que le service démarre, puis chaque calendrier
    // que sa fabrique l'ouvre : jamais sur le fil principal.
    auto* application = QCoreApplication::instance();
    if (!etat_->ouvert && application != nullptr && QThread::currentThread() == application->thread()) {
        // The exchange lets only the first refused call start the opening; later ones just answer
        // false.
        if (!etat_->ouvertureLancee.exchange(true))
            ouvrirACote();
        return false;
    }
    std::lock_guard verrouille(etat_->verrou);
    return etat_->ouvrir() != nullptr;
}

void MagasinDAgendaDuBureau::ouvrirACote() {
    // The flag is captured by value, as a shared pointer, so it can still be read after the store
    // is gone.
    etat_->ouverture = QtConcurrent::run([this, vivant = etat_->vivant] {
        {
            std::lock_guard verrouille(etat_->verrou);
            if (ESourceRegistry* registre = etat_->ouvrir()) {
                GList* sources = e_source_registry_list_enabled(registre, E_SOURCE_EXTENSION_CALENDAR);
                // Connecting here fills the client map, so a later read does not have to wait for
                // these connections.
                for (GList* l = sources; l != nullptr; l = l->next)
                    etat_->client(E_SOURCE(l->data));
                // Frees the list and the reference held on each source; the clients stay in the
                // map.
                g_list_free_full(sources, g_object_unref);
            }
        }
        // The notice is queued even when no registry answered, so the receiver has to ask
        // accesComplet again.
        if (auto* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [this, vivant] {
                    if (*vivant && changement)
                        changement();
                },
                Qt::QueuedConnection);
    });
}

QCoro::Task<bool> MagasinDAgendaDuBureau::demanderAcces() {
    // Pas de question à poser ici : l'accès est là dès que le service répond,
    // et l'attendre se fait hors du fil principal.
    co_return co_await QtConcurrent::run([this] { return accesComplet(); });
}

QList<EvenementDAgenda> MagasinDAgendaDuBureau::evenements(const QDateTime& debut, const QDateTime& fin) {
    // Held for the whole read, as the client map may grow on the way; simultaneous reads therefore
    // run one after another.
    std::lock_guard verrouille(etat_->verrou);
    QList<EvenementDAgenda> liste;
    ESourceRegistry* registre = etat_->ouvrir();
    if (registre == nullptr)
        return liste;
    // Listed anew at each read, so a calendar enabled since the opening is connected here and a
    // disabled one is no longer read.
    GList* sources = e_source_registry_list_enabled(registre, E_SOURCE_EXTENSION_CALENDAR);
    for (GList* l = sources; l != nullptr; l = l->next) {
        ECalClient* c = etat_->client(E_SOURCE(l->data));
        // A calendar that does not answer is skipped and the others are still read.
        if (c == nullptr)
            continue;
        gchar* adresse = nullptr;
        QString moi;
        // Without an address for this calendar, moi stays empty and none of its participants is
        // marked estMoi.
        if (e_client_get_backend_property_sync(E_CLIENT(c), E_CAL_BACKEND_PROPERTY_CAL_EMAIL_ADDRESS, &adresse, nullptr,
                                               nullptr) &&
            adresse != nullptr)
            moi = sansMailto(QString::fromUtf8(adresse));
        g_free(adresse);
        Lecture lecture{&liste, moi, e_cal_client_get_default_timezone(c)};
        e_cal_client_generate_instances_sync(c, static_cast<time_t>(debut.toSecsSinceEpoch()),
                                             static_cast<time_t>(fin.toSecsSinceEpoch()), nullptr, surOccurrence,
                                             &lecture);
    }
    g_list_free_full(sources, g_object_unref);
    return liste;
}

}  // namespace Plateforme
