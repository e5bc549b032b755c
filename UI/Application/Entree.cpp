/*
 * Turns the command line into a single request, words the replies for the terminal, and carries
 * out the sharing of files. Reading has no effect of its own: lire stops at the first argument
 * that settles the matter and leaves the action to its caller. Sharing puts the files in the box
 * first and then tells a running instance; its result is an exit code, or no value when the
 * application should go on and start.
 */
#include "Entree.h"

#include "Core/BoitePartage/BoitePartage.h"
#include "Plateforme/Bureau/EcranDisponible.h"
#include "Plateforme/RelaisAdresses.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

namespace Entree {

namespace {

// Les options que Qt lit lui-même, avec un tiret ou deux ; « valeur » : elle
// prend la valeur qui suit (ou « =valeur »).
struct OptionDeQt {
    // Written without dashes, as optionDeQt compares it after removing them.
    std::u16string_view nom;
    bool valeur;
};
// An option missing from this table is refused by lire. A wrong "valeur" shifts the reading: were
// "title" set to false, the word after -title would be read as an argument in its own right,
// perhaps as an address.
constexpr OptionDeQt optionsDeQt[] = {{u"platform", true},      {u"platformpluginpath", true},
                                      {u"platformtheme", true}, {u"plugin", true},
                                      {u"qmljsdebugger", true}, {u"qwindowgeometry", true},
                                      {u"qwindowicon", true},   {u"qwindowtitle", true},
                                      {u"display", true},       {u"geometry", true},
                                      {u"style", true},         {u"stylesheet", true},
                                      {u"session", true},       {u"name", true},
                                      {u"title", true},         {u"visual", true},
                                      {u"reverse", false},      {u"nograb", false},
                                      {u"dograb", false},       {u"sync", false},
                                      {u"widgetcount", false}};

// "--style=fusion" loses its dashes, then all from the "=", and is looked up as "style". Case
// counts. The pointer leads into the static table; null means unknown.
const OptionDeQt* optionDeQt(const QString& a) {
    const QString nom = (a.startsWith(u"--") ? a.mid(2) : a.mid(1)).section(u'=', 0, 0);
    for (const auto& o : optionsDeQt)
        if (nom == QStringView(o.nom.data(), qsizetype(o.nom.size())))
            return &o;
    return nullptr;
}

}  // namespace

// The first decisive argument wins: "--version --help" gives the version. With none, the request
// comes back as built by default.
Demande lire(const QStringList& arguments) {
    Demande d;
    // Starts at 1, since the first entry is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--help" || a == u"-h" || a == u"--aide") {
            d.genre = Demande::Genre::aide;
            return d;
        }
        if (a == u"--version") {
            d.genre = Demande::Genre::version;
            return d;
        }
        if (a == u"--partager") {
            d.genre = Demande::Genre::partager;
            // All that follows is taken as files, even a name beginning with a dash. With nothing
            // after it the list is empty, which partager answers with code 2.
            d.fichiers = arguments.mid(i + 1);
            return d;
        }
        // Ce qui suit va au moteur des pages web.
        if (a == u"--webEngineArgs")
            return d;
        // A lone "-" is not an option; it falls through and is passed over.
        if (a.size() > 1 && a.startsWith(u'-')) {
            const OptionDeQt* o = optionDeQt(a);
            if (!o) {
                d = Demande{.genre = Demande::Genre::refus, .option = a};
                return d;
            }
            // "-style fusion" uses up two arguments, "-style=fusion" one. If the value is missing
            // at the end of the line, the index passes the end and the loop stops.
            if (o->valeur && !a.contains(u'='))
                ++i;
            continue;
        }
        // A word such as "notes.txt" has no scheme and is skipped without an error. The address is
        // kept whole for the relay.
        const QUrl adresse(a, QUrl::StrictMode);
        const QString schema = adresse.scheme().toLower();
        if (schema == u"quorel" || schema == u"quorel-partage") {
            d.genre = Demande::Genre::relayer;
            d.adresse = adresse;
            return d;
        }
    }
    return d;
}

// Written by hand: an option added to lire has to be added here too.
QString aide() {
    return QStringLiteral(
        "Utilisation : quorel [OPTION…] [ADRESSE]\n"
        "L'assistant de bureau pour les réunions et les notes.\n"
        "\n"
        "  quorel                      ouvre Quorel, ou rouvre la fenêtre de celui qui est ouvert\n"
        "  quorel ADRESSE              remet une adresse « quorel: » ou « quorel-partage: » à Quorel\n"
        "  quorel --partager FICHIER…  partage des fichiers avec Quorel\n"
        "  -h, --help, --aide          affiche cette aide\n"
        "      --version               affiche la version\n"
        "\n"
        "Les options de Qt (-platform, -display, -style…) sont reçues aussi.\n");
}

// The number is the one set on QCoreApplication before this call.
QString version() {
    return QStringLiteral("Quorel %1\n").arg(QCoreApplication::applicationVersion());
}

QString refus(const QString& option) {
    return QStringLiteral("quorel : option inconnue « %1 ».\nVoir « quorel --help ».\n").arg(option);
}

// The address is shortened for display: "quorel:note?a=1#b" is shown as "quorel:note", so its
// query and fragment do not reach the terminal.
QString adresseSansInstance(const QUrl& adresse) {
    return QStringLiteral(
               "quorel : Quorel n'est pas ouvert pour recevoir « %1 » ; "
               "ouvrez Quorel, puis recommencez.\n")
        .arg(adresse.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

// A share address needs no content of its own, as the files wait in the box; partager sends it
// with nothing after the colon.
bool lancerSansRelais(const QUrl& adresse) {
    return adresse.scheme().toLower() == u"quorel-partage";
}

// Gives 2 with no file named, 1 when none could be dropped, 0 when there is nothing left to do,
// and no value when the application must start to collect the share.
std::optional<int> partager(const QStringList& fichiers) {
    if (fichiers.isEmpty()) {
        QTextStream(stderr) << "quorel --partager : aucun fichier à partager.\n";
        return 2;
    }
    BoitePartage::Refus refus;
    // The files are in the box before the relay is called, so an instance told of the share finds
    // them there.
    const int deposees = BoitePartage::deposer(fichiers, std::nullopt, &refus);
    // Les limites en Mio, comme le composeur les dit.
    const auto mo = [](qint64 octets) { return QString::number(octets / (1024 * 1024)); };
    for (const QString& fichier : refus.tropGrands)
        QTextStream(stderr) << "quorel --partager : « " << QFileInfo(fichier).fileName() << " » dépasse "
                            << mo(BoitePartage::tailleMaximale) << " Mo : il ne peut pas être partagé.\n";
    for (const QString& fichier : refus.horsDuPartage)
        QTextStream(stderr) << "quorel --partager : « " << QFileInfo(fichier).fileName()
                            << " » n'entre plus dans ce partage, qui tient " << mo(BoitePartage::repriseMaximale)
                            << " Mo en tout : il n'est pas partagé.\n";
    // Comes after the refusals, so the reason for each refused file has already been printed.
    if (deposees == 0) {
        QTextStream(stderr) << "quorel --partager : aucun fichier n'a pu être déposé.\n";
        return 1;
    }
    // What is neither dropped nor refused for its size is counted as unreadable: 5 files, 2
    // dropped, 1 too large and 1 beyond the total leave 1.
    if (const auto illisibles = fichiers.size() - deposees - refus.tropGrands.size() - refus.horsDuPartage.size();
        illisibles > 0)
        QTextStream(stderr) << "quorel --partager : " << illisibles << " fichier(s) illisible(s) laissé(s) de côté.\n";
    if (Plateforme::RelaisAdresses::transmettre(QUrl(QStringLiteral("quorel-partage:"))))
        return 0;
    // Still a success: the files stay in the box for the next launch, and sePeutLancer has already
    // said so.
    if (!sePeutLancer())
        return 0;
    // Personne pour le recevoir : l'application le relèvera à son démarrage.
    return std::nullopt;
}

// Prints its message itself when it answers false, so the caller adds none.
bool sePeutLancer() {
    if (Plateforme::ecranDisponible())
        return true;
    QTextStream(stderr) << "quorel : Quorel n'est pas ouvert et aucun écran n'est disponible ; "
                           "le partage attend le prochain lancement de Quorel.\n";
    return false;
}

}  // namespace Entree
