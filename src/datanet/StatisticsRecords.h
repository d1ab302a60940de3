// The records of the statistics endpoint (keys 10001 to 20004). Every one carries the game's kind, a type
// and the device's machine id before its own fields.
#pragma once

#include <optional>
#include <string>

#include "datanet/JsonMessage.h"
#include "datanet/MessageIDAttribute.h"

namespace Halvard::DataNet {

// Fixes the shape of every statistics record: VisitFields visits the shared fields, then calls
// VisitOwnFields for those of the derived class. A ButtonClick with ButtonID 5 and no machine is
// written as {"KindID":8,"TypeID":1,"Machine":null,"ButtonID":5}.
class DataBase : public JsonMessage {
public:
    int32_t KindID = 8;
    int32_t TypeID = 1;
    // Not filled in here; a sender that leaves it unset sends null.
    std::optional<std::string> Machine;

    // Derived records override VisitOwnFields and leave this one alone, since replacing it would
    // lose the three shared fields.
    void VisitFields(JsonFields& f) override {
        f.Field("KindID", KindID);
        f.Field("TypeID", TypeID);
        f.Field("Machine", Machine);
        VisitOwnFields(f);
    }

protected:
    // Pure virtual, so DataBase cannot be created by itself and a new record cannot forget its own
    // fields.
    virtual void VisitOwnFields(JsonFields& f) = 0;
};

// Sent under key 1 x 10000 + 1 = 10001.
class LoginUserInfo : public DataBase {
public:
    static constexpr MessageIDAttribute MessageId{MessageID::MainID_User, MessageID::SubID_User_LoginUser};
    static constexpr std::string_view RecordName = "LoginUserInfo";
    // Each text left unset is still written, as null, so the record keeps the same members.
    std::optional<std::string> IP, PhoneModel, SystemBuild, TeleOperators;

protected:
    void VisitOwnFields(JsonFields& f) override {
        f.Field("IP", IP);
        f.Field("PhoneModel", PhoneModel);
        f.Field("SystemBuild", SystemBuild);
        f.Field("TeleOperators", TeleOperators);
    }
};

class PersonalInprove : public DataBase {
public:
    // Written as plain numbers; the key is 10002.
    static constexpr MessageIDAttribute MessageId{1, 2};
    static constexpr std::string_view RecordName = "PersonalInprove";
    int32_t LevelType = 0;
    int32_t Level = 0;

protected:
    void VisitOwnFields(JsonFields& f) override {
        f.Field("LevelType", LevelType);
        f.Field("Level", Level);
    }
};

// Sent under key 20001.
class ButtonClick : public DataBase {
public:
    static constexpr MessageIDAttribute MessageId{MessageID::MainID_Game, MessageID::SubID_Game_ButtonClick};
    static constexpr std::string_view RecordName = "ButtonClick";
    int32_t ButtonID = 0;

protected:
    void VisitOwnFields(JsonFields& f) override { f.Field("ButtonID", ButtonID); }
};

// Sent under key 20002. Both values are whole numbers and start at 0, so a field left unset is
// sent as 0 and not as null.
class StaticTime : public DataBase {
public:
    static constexpr MessageIDAttribute MessageId{MessageID::MainID_Game,
                                                  MessageID::SubID_Game_StaticGameTime};
    static constexpr std::string_view RecordName = "StaticTime";
    int32_t TimeType = 0;
    int32_t Times = 0;

protected:
    void VisitOwnFields(JsonFields& f) override {
        f.Field("TimeType", TimeType);
        f.Field("Times", Times);
    }
};

// Sent under key 20003 with ten optional texts. All ten members are written each time: with only
// Params1 set, Params2 to Params10 go out as null.
class GamePublicDraw : public DataBase {
public:
    static constexpr MessageIDAttribute MessageId{MessageID::MainID_Game, MessageID::SubID_Game_GameDraw};
    static constexpr std::string_view RecordName = "GamePublicDraw";
    std::optional<std::string> Params1, Params2, Params3, Params4, Params5, Params6, Params7, Params8,
        Params9, Params10;

protected:
    // The names carry the position, so a new parameter needs both a field and a line here.
    void VisitOwnFields(JsonFields& f) override {
        f.Field("Params1", Params1);
        f.Field("Params2", Params2);
        f.Field("Params3", Params3);
        f.Field("Params4", Params4);
        f.Field("Params5", Params5);
        f.Field("Params6", Params6);
        f.Field("Params7", Params7);
        f.Field("Params8", Params8);
        f.Field("Params9", Params9);
        f.Field("Params10", Params10);
    }
};

// Sent under key 20004, the highest key of these records.
class GameBuyGoods : public DataBase {
public:
    static constexpr MessageIDAttribute MessageId{MessageID::MainID_Game, MessageID::SubID_Game_GameBuyGoods};
    static constexpr std::string_view RecordName = "GameBuyGoods";
    int32_t ParentType = 0, Type1 = 0, Type2 = 0, Num = 0;
    // 64 bits wide, so a cost above 2147483647 still fits, unlike the counts and types beside it.
    int64_t CostValue = 0;

protected:
    void VisitOwnFields(JsonFields& f) override {
        f.Field("ParentType", ParentType);
        f.Field("Type1", Type1);
        f.Field("Type2", Type2);
        f.Field("Num", Num);
        f.Field("CostValue", CostValue);
    }
};

} // namespace Halvard::DataNet
