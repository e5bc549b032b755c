/*
 * Exercises a JSON layer that maps C++ records to JSON through declared lists of fields: encoding,
 * strict and tolerant decoding, error texts, the nesting limit and hand-written codecs. Many tests
 * are tables whose rows give either the expected result or a failure to decode. Two comparisons
 * recur: a codec defined in line against its separately compiled twin, and reading straight from
 * bytes against reading through the tree built by Json::lire. Both rely on helpers that turn a
 * decoding error into a string, so a different message fails the test just as a different value
 * does.
 */
#include "CodecApart.h"
#include "Core/Json/Json.h"
#include "Core/Json/Profondeur.h"

#include <gtest/gtest.h>

namespace {

enum class Humeur { gaie, triste };
// These are the only two texts accepted on reading; "x" makes the whole record fail, even where
// the field is optional.
QUOREL_JSON_NOMS(Humeur, {Humeur::gaie, "gaie"}, {Humeur::triste, "triste"})

struct Personne {
    QString nom;
    // An optional may be absent or null on input and is left out of the output when empty; the
    // plain members must be present and not null.
    std::optional<QString> surnom;
    qint64 age = 0;
    // Written with a decimal point even when whole: 2 is read, 2.0 is written back.
    double taille = 0;
    bool actif = false;
    std::optional<Humeur> humeur;
};
// The order of this list is the order of the keys in the output, whatever their order in the
// input.
QUOREL_JSON(Personne, nom, surnom, age, taille, actif, humeur)

struct Groupe {
    QString titre;
    QList<Personne> membres;
    // Entries that cannot be decoded are dropped from this list, whereas a single bad entry in
    // membres fails the whole Groupe.
    Json::ListeTolerante<Personne> invites;
    std::optional<QList<QString>> etiquettes;
};
QUOREL_JSON(Groupe, titre, membres, invites, etiquettes)

struct Mot {
    QString classe;
};
// Gives the key separately from the member, since "class" is a reserved word in C++ and no member
// could bear that name. The pointer parameter is unnamed and unused: its type alone selects the
// overload.
[[maybe_unused]] inline auto champsJson(const Mot*) {
    return std::tuple{Json::champ("class", &Mot::classe)};
}

}  // namespace

TEST(Json, encodeLesClesDansLOrdreDeLaDeclarationEtOmetLesOptionnelsAbsents) {
    Personne p{QStringLiteral("Zoé"), std::nullopt, 42, 1.5, true, Humeur::gaie};
    EXPECT_EQ(Json::encoder(p), QByteArray(R"({"nom":"Zoé","age":42,"taille":1.5,"actif":true,"humeur":"gaie"})"));
    // surnom now appears in its declared place, between nom and age, and not at the end; humeur
    // disappears once reset.
    p.surnom = QStringLiteral("Z");
    p.humeur.reset();
    EXPECT_EQ(Json::encoder(p), QByteArray(R"({"nom":"Zoé","surnom":"Z","age":42,"taille":1.5,"actif":true})"));
}

// The notation follows the C++ type and not the value: the same 3 is written 3 for the qint64 and
// 3.0 for the double. The large number below is 2^53 + 1, the first positive whole number a double
// cannot hold; a detour through double would end in 992 instead of 993.
TEST(Json, distingueUnEntierDUnNombreAVirgule) {
    Personne p{QStringLiteral("a"), std::nullopt, 3, 3.0, false, std::nullopt};
    EXPECT_EQ(Json::encoder(p), QByteArray(R"({"nom":"a","age":3,"taille":3.0,"actif":false})"));
    // 3.0 se lit comme l'entier 3 ; 3.5 non.
    EXPECT_EQ(Json::decoder<Personne>(QByteArray(R"({"nom":"a","age":3.0,"taille":2,"actif":false})")).age, 3);
    EXPECT_THROW(Json::decoder<Personne>(QByteArray(R"({"nom":"a","age":3.5,"taille":2,"actif":false})")),
                 Json::ErreurDecodage);
    // Un grand entier ne passe pas par un double.
    EXPECT_EQ(Json::decoder<Personne>(QByteArray(R"({"nom":"a","age":9007199254740993,"taille":0,"actif":false})")).age,
              9007199254740993LL);
}

TEST(Json, decodeStrictementParDefaut) {
    struct Cas {
        const char* nom;
        const char* json;
        bool lisible;
    };
    // Optional covers absent and null, not a wrong type: "surnom":null passes and "surnom":3
    // fails. The last row is an ordinary literal because a raw string would leave \xff as four
    // characters; the byte 0xFF cannot occur in UTF-8.
    const Cas cas[] = {
        {"complet", R"({"nom":"a","surnom":"b","age":1,"taille":2.5,"actif":true,"humeur":"triste"})", true},
        {"optionnel null", R"({"nom":"a","surnom":null,"age":1,"taille":2,"actif":true})", true},
        {"clé inconnue ignorée", R"({"nom":"a","age":1,"taille":2,"actif":true,"autre":[1]})", true},
        {"clé obligatoire absente", R"({"age":1,"taille":2,"actif":true})", false},
        {"null obligatoire", R"({"nom":null,"age":1,"taille":2,"actif":true})", false},
        {"mauvais type", R"({"nom":"a","age":"1","taille":2,"actif":true})", false},
        {"booléen en nombre", R"({"nom":"a","age":1,"taille":2,"actif":1})", false},
        {"optionnel de mauvais type", R"({"nom":"a","surnom":3,"age":1,"taille":2,"actif":true})", false},
        {"valeur d'énumération inconnue", R"({"nom":"a","age":1,"taille":2,"actif":true,"humeur":"x"})", false},
        {"pas un objet", R"([1,2])", false},
        {"null", "null", false},
        {"vide", "", false},
        {"UTF-8 invalide", "{\"nom\":\"\xff\",\"age\":1,\"taille\":2,\"actif\":true}", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.lisible)
            EXPECT_NO_THROW(Json::decoder<Personne>(QByteArray(c.json)));
        else
            EXPECT_THROW(Json::decoder<Personne>(QByteArray(c.json)), Json::ErreurDecodage);
    }
}

TEST(Json, uneListeStricteEchoueSurUnMauvaisElementUneListeTolerantePasse) {
    const QByteArray mauvaisMembre =
        R"({"titre":"t","membres":[{"nom":"a","age":1,"taille":1,"actif":true},{"nom":2}],"invites":[]})";
    EXPECT_THROW(Json::decoder<Groupe>(mauvaisMembre), Json::ErreurDecodage);

    // Of the four entries, the text "x" and the object whose nom is a number are skipped, which
    // leaves a and b in their original order at indices 0 and 1.
    const QByteArray mauvaisInvite =
        R"({"titre":"t","membres":[],"invites":[{"nom":"a","age":1,"taille":1,"actif":true},"x",{"nom":2},)"
        R"({"nom":"b","age":2,"taille":1,"actif":false}]})";
    const auto g = Json::decoder<Groupe>(mauvaisInvite);
    // ASSERT stops the test here if the size is wrong, since the next lines index into the list.
    ASSERT_EQ(g.invites.size(), 2);
    EXPECT_EQ(g.invites[0].nom, u"a");
    EXPECT_EQ(g.invites[1].nom, u"b");
    // La liste elle-même doit être une liste.
    EXPECT_THROW(Json::decoder<Groupe>(QByteArray(R"({"titre":"t","membres":[],"invites":{}})")), Json::ErreurDecodage);
}

TEST(Json, uneLectureToleranteGardeLaValeurEnPlaceSansJamaisEchouer) {
    // One tree serves every lookup below. Tolerant reading does not convert: the text "41" is not
    // taken as a number and 2.5 is not cut down to 2.
    const Json::Valeur v = Json::lire(R"({"age":41,"nom":"Ada","nul":null,"texte":"41","virgule":2.5,)"
                                      R"("personne":{"nom":"B","age":1,"taille":1,"actif":true},"cassee":{"nom":3}})");
    struct Cas {
        const char* cle;
        bool lu;
        qint64 attendu;
    };
    // Une clé absente, nulle ou illisible laisse la valeur d'avant.
    const Cas entiers[] = {{"age", true, 41},   {"absente", false, 7}, {"nul", false, 7},
                           {"texte", false, 7}, {"virgule", false, 7}, {"personne", false, 7}};
    for (const Cas& c : entiers) {
        // Set back to 7 for each row, so finding 7 afterwards shows that the failed read wrote
        // nothing and that no earlier row left its value behind.
        qint64 n = 7;
        EXPECT_EQ(Json::tolerer(v, c.cle, n), c.lu) << c.cle;
        EXPECT_EQ(n, c.attendu) << c.cle;
    }
    // Un enregistrement en partie illisible n'est pas pris à moitié.
    Personne p{u"avant"_qs, std::nullopt, 0, 0, false, std::nullopt};
    EXPECT_FALSE(Json::tolerer(v, "cassee", p));
    EXPECT_EQ(p.nom, u"avant");
    EXPECT_TRUE(Json::tolerer(v, "personne", p));
    EXPECT_EQ(p.nom, u"B");
    // Un optionnel lu devient présent ; sinon il reste tel quel.
    std::optional<QString> nom = u"garde"_qs;
    // Differs from strict decoding, where null yields an empty optional: here null counts as
    // unread and the earlier content stays.
    EXPECT_FALSE(Json::tolerer(v, "nul", nom));
    EXPECT_EQ(nom, u"garde"_qs);
    EXPECT_TRUE(Json::tolerer(v, "nom", nom));
    EXPECT_EQ(nom, u"Ada"_qs);
    // Ce qui n'est pas un objet n'a pas de clés.
    qint64 n = 7;
    // The array does contain 41, but a lookup by key in something other than an object just
    // returns false.
    EXPECT_FALSE(Json::tolerer(Json::lire("[41]"), "age", n));
    EXPECT_EQ(n, 7);
}

TEST(Json, lErreurDeDecodageDitOuElleEst) {
    try {
        Json::decoder<Groupe>(QByteArray(R"({"titre":"t","membres":[{"nom":"a","age":1,"taille":1}],"invites":[]})"));
        // Reached only if decoding returned without throwing, so the test cannot pass silently.
        FAIL();
    } catch (const Json::ErreurDecodage& e) {
        // The path runs from the outside in: the key membres, the index [0], then the key actif
        // that the element lacks. Only this fragment is looked for, which leaves the rest of the
        // message free.
        EXPECT_NE(std::string(e.what()).find("membres : [0] : actif"), std::string::npos) << e.what();
    }
}

// UTF-8 has no form for an unpaired surrogate. The high half 0xD800 is followed by b and the low
// half 0xDC00 ends the text, so each is alone and becomes U+FFFD, the bytes EF BF BD, without
// making the encoding fail.
TEST(Json, uneMoitieDePaireIsoleeDevientLeCaractereDeRemplacement) {
    QString texte = QStringLiteral("a");
    texte.append(QChar(0xD800));
    texte.append(u'b');
    texte.append(QString::fromUcs4(U"😀"));  // une vraie paire reste intacte
    texte.append(QChar(0xDC00));
    const QByteArray json = Json::encoder(Mot{texte});
    // The literal is cut before b on purpose: b is a hex digit, so "\xBDb" would be read as one
    // longer escape.
    EXPECT_EQ(json, QByteArray("{\"class\":\"a\xEF\xBF\xBD"
                               "b\xF0\x9F\x98\x80\xEF\xBF\xBD\"}"));
    // Reading back gives the replacement characters; the lone halves are lost for good, so this
    // round trip does not restore the starting text.
    EXPECT_EQ(Json::decoder<Mot>(json).classe, QString::fromUtf8("a\xEF\xBF\xBD"
                                                                 "b😀\xEF\xBF\xBD"));
}

// JSON has no notation for NaN or infinity, so the encoder throws and no text is produced.
TEST(Json, unNombreNonFiniNeSEcritPas) {
    Personne p{QStringLiteral("a"), std::nullopt, 1, std::numeric_limits<double>::quiet_NaN(), true, std::nullopt};
    EXPECT_THROW(Json::encoder(p), Json::ErreurEncodage);
    p.taille = std::numeric_limits<double>::infinity();
    EXPECT_THROW(Json::encoder(p), Json::ErreurEncodage);
}

TEST(Json, allerRetourDUnEnregistrementImbrique) {
    Groupe g{QStringLiteral("équipe"),
             {Personne{QStringLiteral("a"), QStringLiteral("A"), 1, 0.25, true, Humeur::triste}},
             {},
             QList<QString>{QStringLiteral("x"), QStringLiteral("y")}};
    // The two encodings are compared, so the records need no equality operator. The empty invites
    // list is still written, as its key is required on reading.
    const auto relu = Json::decoder<Groupe>(Json::encoder(g));
    EXPECT_EQ(Json::encoder(relu), Json::encoder(g));
}

namespace {

struct Enveloppe {
    QString id;
    // Holds any JSON value as it stands, so the nesting depth here is set by the text alone and
    // not by the C++ type.
    Json::Valeur brut;
};
QUOREL_JSON(Enveloppe, id, brut)

QByteArray imbrique(std::size_t n) {
    // imbrique(2) gives [[]]: n opening brackets, then as many closing ones.
    return QByteArray(qsizetype(n), '[') + QByteArray(qsizetype(n), ']');
}

}  // namespace

TEST(Json, uneImbricationTropProfondeEstUnEchecDeDecodage) {
    struct Cas {
        const char* quoi;
        QByteArray json;
        bool lu;
    };
    // The enclosing object is itself one level, so PROFONDEUR_MAX - 1 arrays inside it reach the
    // limit exactly and PROFONDEUR_MAX exceed it by one. In the row with brackets in a text, the
    // escaped quote does not end the string, so the brace after it is still text: a depth count
    // has to follow strings and their escapes.
    const Cas cas[] = {
        {"à la limite", "{\"id\":\"a\",\"brut\":" + imbrique(Json::PROFONDEUR_MAX - 1) + "}", true},
        {"un niveau de trop", "{\"id\":\"a\",\"brut\":" + imbrique(Json::PROFONDEUR_MAX) + "}", false},
        {"dix mille niveaux dans un champ brut", "{\"id\":\"a\",\"brut\":{\"projet\":" + imbrique(10000) + "}}", false},
        {"des crochets dans un texte ne comptent pas", "{\"id\":\"" + QByteArray(10000, '[') + "\\\"{\",\"brut\":[]}",
         true},
        {"des fermantes de trop n'ouvrent rien", "{\"id\":\"a\",\"brut\":" + imbrique(300) + "}", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        if (c.lu)
            EXPECT_NO_THROW(Json::decoder<Enveloppe>(c.json));
        else
            EXPECT_THROW(Json::decoder<Enveloppe>(c.json), Json::ErreurDecodage);
    }
}

namespace {

// Dérive d'un enregistrement au codec compilé à part, et a le sien, en ligne.
struct Derivee : Apart::Personne {
    QString role;
};
// Lists only nom and role, so the age, taille and actif of the base are neither written nor
// required. The template arguments are spelled out for nom because &Derivee::nom is a pointer to a
// member of the base class, from which the record type would be deduced as the base.
[[maybe_unused]] inline auto champsJson(const Derivee*) {
    return std::tuple{Json::champ<Derivee, QString>("nom", &Derivee::nom), Json::champ("role", &Derivee::role)};
}

// Settled at compile time. The last assertion matters most: if Derivee were taken to share the
// compiled codec of its base, its own field list would be bypassed and role would be lost.
static_assert(Json::detail::ACodecCompile<Apart::Personne>);
static_assert(Json::detail::ACodecCompile<Apart::Groupe>);
static_assert(Json::detail::ACodecCompile<Apart::Mot>);
static_assert(!Json::detail::ACodecCompile<Personne>);
static_assert(!Json::detail::ACodecCompile<Derivee>);

// Le décodage puis, s'il réussit, le réencodage ; sinon le message d'erreur.
template <typename T>
std::string lireEtReecrire(const QByteArray& json) {
    // Only decoding errors become text; an encoding error goes through and fails the calling test.
    try {
        return Json::encoder(Json::decoder<T>(json)).toStdString();
    } catch (const Json::ErreurDecodage& e) {
        return std::string("erreur : ") + e.what();
    }
}

}  // namespace

TEST(Json, unCodecCompileAPartLitEtEcritCommeLeCodecEnLigne) {
    struct Cas {
        const char* nom;
        const char* json;
        const char* reecrit;  // nullptr : illisible
    };
    // The expected texts show the normal form of the output: declared key order, unknown and null
    // keys gone, whole doubles with .0 and integers without.
    const Cas personnes[] = {
        {"complet", R"({"nom":"a","surnom":"b","age":1,"taille":2.5,"actif":true,"humeur":"triste"})",
         R"({"nom":"a","surnom":"b","age":1,"taille":2.5,"actif":true,"humeur":"triste"})"},
        {"clés dans le désordre", R"({"actif":false,"humeur":"gaie","taille":2,"age":3,"nom":"z"})",
         R"({"nom":"z","age":3,"taille":2.0,"actif":false,"humeur":"gaie"})"},
        {"clé inconnue ignorée", R"({"nom":"a","autre":[1],"age":1,"taille":2,"actif":true})",
         R"({"nom":"a","age":1,"taille":2.0,"actif":true})"},
        {"optionnel null omis", R"({"nom":"a","surnom":null,"age":1,"taille":2,"actif":true})",
         R"({"nom":"a","age":1,"taille":2.0,"actif":true})"},
        {"entier écrit 3.0", R"({"nom":"a","age":3.0,"taille":3.0,"actif":true})",
         R"({"nom":"a","age":3,"taille":3.0,"actif":true})"},
        {"clé obligatoire absente", R"({"age":1,"taille":2,"actif":true})", nullptr},
        {"null obligatoire", R"({"nom":null,"age":1,"taille":2,"actif":true})", nullptr},
        {"mauvais type", R"({"nom":"a","age":"1","taille":2,"actif":true})", nullptr},
        {"optionnel de mauvais type", R"({"nom":"a","surnom":3,"age":1,"taille":2,"actif":true})", nullptr},
        {"valeur d'énumération inconnue", R"({"nom":"a","age":1,"taille":2,"actif":true,"humeur":"x"})", nullptr},
        {"pas un objet", "[1,2]", nullptr},
    };
    for (const auto& c : personnes) {
        SCOPED_TRACE(c.nom);
        const std::string enLigne = lireEtReecrire<Personne>(c.json);
        // Compares complete strings, so when reading fails both codecs must also report the same
        // message.
        EXPECT_EQ(lireEtReecrire<Apart::Personne>(c.json), enLigne);
        // A null reecrit asks for a failure without fixing its wording. rfind from position 0 can
        // match only at the start, so a result of 0 means that the string begins with "erreur : ".
        if (c.reecrit)
            EXPECT_EQ(enLigne, c.reecrit);
        else
            EXPECT_EQ(enLigne.rfind("erreur : ", 0), 0u) << enLigne;
    }

    // In the second row the keys arrive in reverse order and come back in declared order, with "x"
    // dropped. The last row shows that a tolerant list forgives bad entries but not the absence of
    // its own key.
    const Cas groupes[] = {
        {"imbriqué", R"({"titre":"t","membres":[{"nom":"a","age":1,"taille":1,"actif":true,"x":0}],"invites":[]})",
         R"({"titre":"t","membres":[{"nom":"a","age":1,"taille":1.0,"actif":true}],"invites":[]})"},
        {"invité illisible sauté",
         R"({"etiquettes":["e"],"invites":["x",{"nom":"b","age":2,"taille":1,"actif":false}],"membres":[],"titre":"t"})",
         R"({"titre":"t","membres":[],"invites":[{"nom":"b","age":2,"taille":1.0,"actif":false}],"etiquettes":["e"]})"},
        {"membre illisible", R"({"titre":"t","membres":[{"nom":"a","age":1,"taille":1}],"invites":[]})", nullptr},
        {"liste absente", R"({"titre":"t","membres":[]})", nullptr},
    };
    for (const auto& c : groupes) {
        SCOPED_TRACE(c.nom);
        const std::string enLigne = lireEtReecrire<Groupe>(c.json);
        EXPECT_EQ(lireEtReecrire<Apart::Groupe>(c.json), enLigne);
        if (c.reecrit)
            EXPECT_EQ(enLigne, c.reecrit);
        else
            EXPECT_EQ(enLigne.rfind("erreur : ", 0), 0u) << enLigne;
    }
}

TEST(Json, unEnregistrementQuiNeSeLitQuAlEntreeSeDecodeAPart) {
    struct Cas {
        const char* json;
        const char* classe;  // nullptr : illisible
    };
    // Only the JSON key "class" counts. An object that uses the member name classe has an unknown
    // key, which is ignored, and then fails for want of the required one.
    const Cas cas[] = {
        {R"({"class":"x","autre":1})", "x"},
        {R"({"classe":"x"})", nullptr},
        {R"({"class":1})", nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.json);
        if (c.classe) {
            EXPECT_EQ(Json::decoder<Apart::Mot>(QByteArray(c.json)).classe, QString::fromUtf8(c.classe));
            EXPECT_EQ(Json::decoder<Mot>(QByteArray(c.json)).classe, QString::fromUtf8(c.classe));
        } else {
            EXPECT_THROW(Json::decoder<Apart::Mot>(QByteArray(c.json)), Json::ErreurDecodage);
            EXPECT_THROW(Json::decoder<Mot>(QByteArray(c.json)), Json::ErreurDecodage);
        }
    }
}

TEST(Json, unTypeDeriveDUnCodecCompileAPartGardeLeSien) {
    // taille is left untouched and shows up as 0.0 when the object is encoded as its base below.
    Derivee d;
    d.nom = u"a"_qs;
    d.age = 5;
    d.actif = true;
    d.role = u"r"_qs;
    EXPECT_EQ(Json::encoder(d), QByteArray(R"({"nom":"a","role":"r"})"));
    // Inside a list, too, the codec is chosen from the element type.
    EXPECT_EQ(Json::encoder(QList<Derivee>{d}), QByteArray(R"([{"nom":"a","role":"r"}])"));
    // La base, elle, écrit ses propres champs.
    EXPECT_EQ(Json::encoder(static_cast<const Apart::Personne&>(d)),
              QByteArray(R"({"nom":"a","age":5,"taille":0.0,"actif":true})"));

    struct Cas {
        const char* json;
        bool lisible;
    };
    // The second row holds all that the base requires but no role. The codec of the base would
    // accept it, so its failure shows which codec is at work.
    const Cas cas[] = {
        {R"({"nom":"b","role":"s"})", true},
        {R"({"nom":"b","age":1,"taille":1,"actif":true})", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.json);
        if (c.lisible) {
            const auto lu = Json::decoder<Derivee>(QByteArray(c.json));
            EXPECT_EQ(lu.nom, u"b");
            EXPECT_EQ(lu.role, u"s");
        } else {
            EXPECT_THROW(Json::decoder<Derivee>(QByteArray(c.json)), Json::ErreurDecodage);
        }
    }
}

namespace {

// One member for each kind of number, so that the limits of each can be tried. Only petit is
// required, which lets a row leave out the others.
struct Nombres {
    int petit = 0;
    std::optional<quint32> positif;
    std::optional<quint64> grand;
    std::optional<double> reel;
};
QUOREL_JSON(Nombres, petit, positif, grand, reel)

struct Rangement {
    QString nom;
    // A QMap is sorted by key, so {"b":2,"a":1} is written back as {"a":1,"b":2}.
    QMap<QString, qint64> comptes;
    // Unlike the map, a raw value keeps the order of its keys: {"k":1,"j":2,"k":3} becomes
    // {"k":3,"j":2}, where k holds its first place and takes its last value.
    std::optional<Json::Valeur> brut;
    QString genre;
    Json::ListeTolerante<Nombres> nombres;
};
// champDefaut lets genre be absent or null and then supplies "texte", which is written out like
// any other value. A value of the wrong type is still an error and does not fall back to the
// default.
[[maybe_unused]] inline auto champsJson(const Rangement*) {
    return std::tuple{Json::champ("nom", &Rangement::nom), Json::champ("comptes", &Rangement::comptes),
                      Json::champ("brut", &Rangement::brut),
                      Json::champDefaut("genre", &Rangement::genre, QStringLiteral("texte")),
                      Json::champ("nombres", &Rangement::nombres)};
}

// Par l'arbre de Json::lire, la lecture de toujours ; sinon le message d'erreur.
template <typename T>
std::string lireParLArbre(const QByteArray& json) {
    try {
        // Builds the whole tree first, then decodes from it, whereas lireEtReecrire hands over the
        // bytes. Json::lire is inside the try as well, so syntax errors turn into text in the same
        // way.
        return Json::encoder(Json::decoder<T>(Json::lire(json))).toStdString();
    } catch (const Json::ErreurDecodage& e) {
        return std::string("erreur : ") + e.what();
    }
}

}  // namespace

TEST(Json, lesOctetsSeLisentCommeLArbre) {
    struct Cas {
        const char* nom;
        QByteArray json;
        const char* reecrit;  // nullptr : illisible
    };
    // The limits are tried on both sides: 2147483648 is 2^31, 4294967296 is 2^32 and
    // 18446744073709551616 is 2^64, each one more than its type can hold. Going over is an error,
    // with no wrapping or rounding. An integer may be written 2.0 or 7e0 as long as its value is
    // whole. Minus zero keeps its sign in the double and loses it in the int.
    const Cas nombres[] = {
        {"entiers", R"({"petit":-2147483648,"positif":4294967295,"grand":18446744073709551615,"reel":1})",
         R"({"petit":-2147483648,"positif":4294967295,"grand":18446744073709551615,"reel":1.0})"},
        {"int sous sa borne", R"({"petit":-2147483649})", nullptr},
        {"int au-dessus de sa borne", R"({"petit":2147483648})", nullptr},
        {"non signé négatif", R"({"petit":0,"positif":-1})", nullptr},
        {"non signé au-dessus de sa borne", R"({"petit":0,"positif":4294967296})", nullptr},
        {"au-delà des 64 bits", R"({"petit":0,"grand":18446744073709551616})", nullptr},
        {"entier écrit 2.0", R"({"petit":2.0,"positif":7e0})", R"({"petit":2,"positif":7})"},
        {"entier à virgule", R"({"petit":2.5})", nullptr},
        {"moins zéro", R"({"petit":-0,"reel":-0.0})", R"({"petit":0,"reel":-0.0})"},
        {"grand entier en réel", R"({"petit":1,"reel":123456789012345678901234567890})",
         R"({"petit":1,"reel":1.2345678901234568e+29})"},
        {"texte pour un nombre", R"({"petit":"1"})", nullptr},
        {"booléen pour un nombre", R"({"petit":true})", nullptr},
        {"null obligatoire", R"({"petit":null})", nullptr},
    };
    for (const auto& c : nombres) {
        SCOPED_TRACE(c.nom);
        const std::string parLArbre = lireParLArbre<Nombres>(c.json);
        // Since both paths must give the same string, checking one of them against the expected
        // text below covers the other.
        EXPECT_EQ(lireEtReecrire<Nombres>(c.json), parLArbre);
        if (c.reecrit)
            EXPECT_EQ(parLArbre, c.reecrit);
        else
            EXPECT_EQ(parLArbre.rfind("erreur : ", 0), 0u) << parLArbre;
    }

    const Cas rangements[] = {
        {"complet", R"({"nom":"a","comptes":{"b":2,"a":1},"brut":{"z":[1,-1,2.5,"t",null,true]},"nombres":[]})",
         R"({"nom":"a","comptes":{"a":1,"b":2},"brut":{"z":[1,-1,2.5,"t",null,true]},"genre":"texte","nombres":[]})"},
        {"clé en double : la dernière valeur", R"({"nom":"a","nom":"b","comptes":{},"nombres":[]})",
         R"({"nom":"b","comptes":{},"genre":"texte","nombres":[]})"},
        {"clé en double illisible puis lisible", R"({"nom":1,"comptes":{},"nombres":[],"nom":"b"})",
         R"({"nom":"b","comptes":{},"genre":"texte","nombres":[]})"},
        {"clé en double lisible puis illisible", R"({"nom":"b","comptes":{},"nombres":[],"nom":1})", nullptr},
        {"clé de table en double illisible puis lisible", R"({"nom":"a","comptes":{"x":"1","y":2,"x":3},"nombres":[]})",
         R"({"nom":"a","comptes":{"x":3,"y":2},"genre":"texte","nombres":[]})"},
        {"valeur de table illisible", R"({"nom":"a","comptes":{"x":1,"y":"2"},"nombres":[]})", nullptr},
        {"brut en double : sa place, la dernière valeur",
         R"({"nom":"a","comptes":{},"nombres":[],"brut":{"k":1,"j":2,"k":3}})",
         R"({"nom":"a","comptes":{},"brut":{"k":3,"j":2},"genre":"texte","nombres":[]})"},
        {"défaut sur null", R"({"nom":"a","comptes":{},"genre":null,"nombres":[]})",
         R"({"nom":"a","comptes":{},"genre":"texte","nombres":[]})"},
        {"défaut de mauvais type", R"({"nom":"a","comptes":{},"genre":3,"nombres":[]})", nullptr},
        {"éléments illisibles sautés",
         R"({"nom":"a","comptes":{},"nombres":[{"petit":1},{"petit":"x"},3,{"petit":2}]})",
         R"({"nom":"a","comptes":{},"genre":"texte","nombres":[{"petit":1},{"petit":2}]})"},
        {"clé inconnue ignorée, même profonde", R"({"x":{"y":[[{"z":1}]]},"nom":"a","comptes":{},"nombres":[]})",
         R"({"nom":"a","comptes":{},"genre":"texte","nombres":[]})"},
        {"texte avec NUL et échappements",
         "{\"nom\":\"a\\u0000b\\n\\u00e9\\ud83d\\ude00\",\"comptes\":{},\"nombres\":[]}",
         "{\"nom\":\"a\\u0000b\\n\xC3\xA9\xF0\x9F\x98\x80\",\"comptes\":{},\"genre\":\"texte\",\"nombres\":[]}"},
        {"clé avec NUL", "{\"nom\\u0000\":\"x\",\"nom\":\"a\",\"comptes\":{},\"nombres\":[]}",
         R"({"nom":"a","comptes":{},"genre":"texte","nombres":[]})"},
        {"BOM en tête", "\xEF\xBB\xBF{\"nom\":\"a\",\"comptes\":{},\"nombres\":[]}",
         R"({"nom":"a","comptes":{},"genre":"texte","nombres":[]})"},
        {"première erreur dans l'ordre de la déclaration", R"({"nombres":5,"nom":1,"comptes":{}})", nullptr},
        {"texte tronqué", R"({"nom":"a","comptes":{},"nombres":[)", nullptr},
        {"virgule de trop", R"({"nom":"a","comptes":{},"nombres":[],})", nullptr},
        {"texte après la valeur", R"({"nom":"a","comptes":{},"nombres":[]} x)", nullptr},
        {"atome inconnu dans une clé ignorée", R"({"x":tru,"nom":"a","comptes":{},"nombres":[]})", nullptr},
    };
    for (const auto& c : rangements) {
        SCOPED_TRACE(c.nom);
        const std::string parLArbre = lireParLArbre<Rangement>(c.json);
        // Where several fields are wrong, such as "nombres":5 with "nom":1, this equality requires
        // both paths to report the same one, even though the bytes present them in another order
        // than the declaration.
        EXPECT_EQ(lireEtReecrire<Rangement>(c.json), parLArbre);
        if (c.reecrit)
            EXPECT_EQ(parLArbre, c.reecrit);
        else
            EXPECT_EQ(parLArbre.rfind("erreur : ", 0), 0u) << parLArbre;
    }
}

TEST(Json, lErreurDesOctetsEstCelleDeLArbre) {
    // Le message nomme le chemin et le genre trouvé, comme avant.
    const QByteArray json = R"({"nom":"a","comptes":{},"nombres":[],"genre":[1]})";
    // The full wording is fixed here, while the tables above check only the prefix; changing a
    // message means updating these two expectations.
    EXPECT_EQ(lireEtReecrire<Rangement>(json), "erreur : genre : un texte était attendu, pas array");
    EXPECT_EQ(
        lireEtReecrire<Groupe>(QByteArray(R"({"titre":"t","membres":[{"nom":"a","age":1,"taille":1}],"invites":[]})")),
        "erreur : membres : [0] : actif : clé manquante « actif »");
}

namespace {

// Un codec écrit à la main, qui ne lit qu'un arbre : un texte JSON logé dans
// un texte, relu pendant la lecture de l'enregistrement qui le contient.
struct Enchasse {
    Personne dedans;
};

}  // namespace

// The specialisation has to stand outside the unnamed namespace, which does not enclose Json, and
// before the first use of the codec for Enchasse. That is why the namespace is closed above and
// opened again below.
template <>
struct Json::Codec<Enchasse> {
    // The inner record is first encoded to text, and that text becomes a string value: the output
    // holds quoted JSON, not a nested object.
    static void encoder(Valeur& v, const Enchasse& x) { v = Json::encoder(x.dedans).toStdString(); }
    static void decoder(const Valeur& v, Enchasse& x) {
        // The type is checked first because get_ref below asks for a reference to a string held by
        // the value.
        if (!v.is_string())
            detail::echec("un texte", v);
        // Starts a second decoding from bytes while the one for the enclosing record is still
        // under way. Working state shared between the two would be overwritten at this point.
        x.dedans = Json::decoder<Personne>(QByteArray::fromStdString(v.get_ref<const std::string&>()));
    }
};

namespace {

struct Lot {
    QList<Enchasse> enchasses;
    // Declared and written after enchasses, so these records are read once the inner decodings
    // have taken place and would show any disturbance they left.
    QList<Personne> apres;
};
QUOREL_JSON(Lot, enchasses, apres)

}  // namespace

TEST(Json, unCodecQuiRelitUnTexteEnCoursDeLectureNeDerangeRien) {
    // Enchasse can be read only from a tree and Personne directly from bytes, so a single Lot
    // mixes both ways of reading.
    static_assert(!Json::detail::ALectureRapide<Enchasse>);
    static_assert(Json::detail::ALectureRapide<Personne>);
    QByteArray json = R"({"enchasses":[)";
    for (int k = 0; k < 3; ++k) {
        const Personne p{QStringLiteral("dedans%1").arg(k), std::nullopt, k, 0.5, true, std::nullopt};
        // Encoded twice: encoder gives the text of the object, then dump turns that text into a
        // quoted string with its inner quotes escaped. The comma is put before every element but
        // the first.
        json += (k ? "," : "") + QByteArray::fromStdString(Json::valeur(Json::encoder(p).toStdString()).dump());
    }
    json += R"(],"apres":[)";
    for (int k = 0; k < 50; ++k)
        json += (k ? "," : "") +
                Json::encoder(Personne{QStringLiteral("après%1").arg(k), std::nullopt, k, 1, false, Humeur::triste});
    json += "]}";
    const Lot lot = Json::decoder<Lot>(json);
    ASSERT_EQ(lot.enchasses.size(), 3);
    EXPECT_EQ(lot.enchasses[2].dedans.nom, u"dedans2");
    EXPECT_EQ(lot.enchasses[2].dedans.age, 2);
    ASSERT_EQ(lot.apres.size(), 50);
    // The last of the fifty records shows that none was lost or shifted.
    EXPECT_EQ(lot.apres[49].nom, u"après49");
    EXPECT_EQ(lireEtReecrire<Lot>(json), lireParLArbre<Lot>(json));
}

// Ce qui suit la valeur, octet nul compris, rend le texte illisible, par les
// trois portes ; un octet nul écrit \u0000 dans une chaîne reste lisible.
TEST(Json, desOctetsApresLaValeurOctetNulComprisSontUneErreur) {
    using namespace std::string_literals;
    // The s suffix keeps the length of each literal, so the embedded NUL bytes remain; a plain
    // char pointer would end at the first one. In the last entry the NUL lies raw inside a JSON
    // string, where control characters must be escaped.
    const std::string illisibles[] = {"[]\0x"s, "[]\0"s, "[\"a\"]\0\0\0"s, "[] x"s, "[][]"s, "\0[]"s, "[\"a\0b\"]"s};
    for (const auto& brut : illisibles) {
        // The size is passed explicitly, otherwise the copy would stop at the first NUL.
        const QByteArray octets(brut.data(), qsizetype(brut.size()));
        // Shown in hex because a NUL would not be visible in a failure message.
        SCOPED_TRACE(octets.toHex().toStdString());
        EXPECT_THROW(Json::lire(octets), Json::ErreurDecodage);
        // This entry point reports the failure through a result that tests false, without
        // throwing.
        EXPECT_FALSE(Json::essayerDeLire(octets));
        EXPECT_THROW(Json::decoder<QList<QString>>(octets), Json::ErreurDecodage);
    }
    const QByteArray echappe = R"(["a\u0000b"] )";
    EXPECT_EQ(Json::decoder<QList<QString>>(echappe), QList<QString>{u"a"_qs + QChar(0) + u"b"_qs});
    EXPECT_TRUE(Json::essayerDeLire(echappe));
}
