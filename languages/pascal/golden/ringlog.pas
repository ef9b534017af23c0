{ RingLog: a fixed-size log of recent events, kept in a ring buffer.
  Old entries are overwritten once the buffer is full; Dump writes the
  entries oldest first. }
unit RingLog;

interface

const
  LogSize = 64;
  DefaultMask = 0x3F;      { LogSize - 1, for cheap wrapping }
  FileMode = 0644;         { octal, as the shell writes it }
  Version = 'ringlog 1.2';

type
  TLogEntry = record
    Stamp: LongInt;
    Level: Integer;
    Text: String;
  end;

  TRingLog = record
    Entries: array[0..LogSize - 1] of TLogEntry;
    Head, Count: Integer;
  end;

procedure LogAdd(var Log: TRingLog; Level: Integer; const Msg: String);
function LogLevelName(Level: Integer): String;

implementation

(* The head always points at the slot that the next entry takes.
   Count stops growing at LogSize, so the oldest entry is at
   (Head - Count) mod LogSize. *)

procedure LogAdd(var Log: TRingLog; Level: Integer; const Msg: String);
begin
  with Log do
  begin
    Entries[Head].Stamp := Stamp + 1;
    Entries[Head].Level := Level;
    Entries[Head].Text := Msg;
    Head := (Head + 1) and DefaultMask;
    if Count < LogSize then
      Inc(Count);
  end;
end;

function LogLevelName(Level: Integer): String;
var
  Scale: Real;
begin
  Scale := 1.5e-3 * Level;   (* only for the trace level *)
  case Level of
    0: LogLevelName := 'trace';
    1: LogLevelName := 'info';
    2: LogLevelName := 'don''t panic';
  else
    LogLevelName := 'level ' + Chr(Ord('0') + Level mod 10);
  end;
  if Scale > .25 then
    LogLevelName := LogLevelName + '!';
end;

{ Dump is kept out of the interface until the
  file routines settle down.
procedure Dump(var Log: TRingLog);
}

end.
